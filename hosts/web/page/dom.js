// What every part of the page looks up: its elements by id, the page's query, and which
// form of the page this is.
export const $ = (id) => document.getElementById(id);
export const params = new URLSearchParams(location.search);
// The one-file version carries the program inside the page.
export const oneFile = Boolean($('glk-program'));

// Shows `element` saying `text` (in `lang`, when given) for `ms`, then hides it; a later
// call starts the while afresh.
const hideTimers = new Map();
export function showForAWhile(element, text, ms, lang = null) {
  if (lang) element.lang = lang;
  element.textContent = text;
  element.hidden = false;
  clearTimeout(hideTimers.get(element));
  hideTimers.set(element, setTimeout(() => {
    element.hidden = true;
  }, ms));
}
