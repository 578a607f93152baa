// What every part of the page looks up: its elements by id, the page's query, and which
// form of the page this is.
export const $ = (id) => document.getElementById(id);
export const params = new URLSearchParams(location.search);
// The one-file version carries the program inside the page.
export const oneFile = Boolean($('glk-program'));
