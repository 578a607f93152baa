// The text screen for screen readers: all of it in the mirror, in the screen's language;
// the rows that changed, but for the clock's ticking, read out politely, and taken away
// again once read, so that reading the page finds the screen's text once. A graphics
// screen is a sentence saying which item of the menu it shows, whichever way its key came
// (the keyboard, a touch key, a link's keys).
import { $ } from './dom.js';
import { language, say } from './words.js';

const screenText = $('screen-text');
const announce = $('announce');
let rows = [];
// What of each row is not a clock, worked out once a row, when it is first needed.
let clocklessRow = [];
let menuItems = new Map();  // key -> item, from the last menu shown
let chosenItem = '';
let lastKey = '';
// Long enough for a screen reader to take the words in: they go to it when they change.
const kAnnouncedMs = 3000;
let announceTimer = 0;
function sayPolitely(text, lang) {
  setLang(announce, lang);
  announce.textContent = text;
  clearTimeout(announceTimer);
  announceTimer = setTimeout(() => {
    announce.textContent = '';
  }, kAnnouncedMs);
}
// The mirror is the fallback content of a canvas of no size (index.html): the browser gives
// it to screen readers but never lays it out. It holds a block a row, so that a new second
// on the clock changes one row's text, not the whole screen's.
// Each row's text is one text node, whose characters change in place: cheaper for the
// browser than a new node each second.
const rowTexts = [];
function mirrorRow(lines, i) {
  const text = i + 1 < lines.length ? `${lines[i]}\n` : lines[i];
  if (rowTexts[i].data !== text) rowTexts[i].data = text;
}
function mirrorRows(lines) {
  while (rowTexts.length > lines.length) {
    screenText.lastChild.remove();
    rowTexts.pop();
  }
  while (rowTexts.length < lines.length) {
    const row = document.createElement('div');
    rowTexts.push(row.appendChild(document.createTextNode('')));
    screenText.append(row);
  }
  for (let i = 0; i < lines.length; i += 1) mirrorRow(lines, i);
}
// Setting `lang`, even to the value it has, makes the browser work out the style of all
// the element holds again.
function setLang(element, lang) {
  if (element.lang !== lang) element.lang = lang;
}
// The clock as the menu writes it, "9:05:08:5": its hundredths have no leading zero.
const clockless = (row) => row.replace(/\d{1,2}(:\d{1,2}){1,3}([.,]\d+)?/g, '#');
// The program's text screen, or null while it shows graphics.
export function showText(text) {
  if (text === null) {
    const item = menuItems.get(lastKey) || chosenItem;
    const sentence = say.graphics(item);
    setLang(screenText, language);
    mirrorRows([sentence]);
    sayPolitely(sentence, language);
    rows = [];
    clocklessRow = [];
    return;
  }
  const now = text.split('\n');
  // A row that is only a clock is never read; one with a clock, when the rest changed.
  const changed = now.filter((row, i) => !['', '#'].includes(clockless(row).trim()) &&
    (rows[i] === undefined || clockless(rows[i]) !== clockless(row)));
  const screenLanguage = /[\u0400-\u04ff]/.test(text) ? 'ru' : 'en';
  setLang(screenText, screenLanguage);
  mirrorRows(now);
  if (changed.length > 0) sayPolitely(changed.map((row) => row.trim()).join('\n'), screenLanguage);
  // The menu's items, "(6)  Готовый пример", by their keys.
  const items = new Map();
  for (const row of now) {
    const match = /^\s*\((\w)\)\s+(.*\S)\s*$/.exec(row);
    if (match) items.set(match[1].toLowerCase(), match[2].replace(/\s+/g, ' '));
  }
  if (items.size >= 5) menuItems = items;
  else if (menuItems.has(lastKey)) chosenItem = menuItems.get(lastKey);
  rows = now;
  clocklessRow = [];
}
// Row `row` (from 1) of the text screen shown last, when it alone changed. Once a second
// that is the clock's row, and then it alone goes to the mirror, with nothing to read out,
// no new language, no new menu.
export function showTextRow(row, text) {
  if (!Number.isInteger(row) || row < 1 || row > rows.length) return;
  const i = row - 1;
  const rest = clockless(text);
  if (clocklessRow[i] === undefined) clocklessRow[i] = clockless(rows[i]);
  if (rest === clocklessRow[i]) {
    rows[i] = text;
    mirrorRow(rows, i);
  } else {
    const now = rows.slice();
    now[i] = text;
    showText(now.join('\n'));
  }
}

// The keys the program has been handed since it started, as a link writes them
// ("500:6,1200:{13}"): the last one, if a character, may be a menu's key, which names the
// screen it opens.
export function noteTyped(schedule) {
  const last = [...schedule].at(-1);
  if (last && last !== '}' && last !== ',' && last !== ':') noteKey(last);
}
function noteKey(key) {
  if (key && key.length === 1) {
    lastKey = key.toLowerCase();
    if (rows.length && menuItems.has(lastKey)) chosenItem = menuItems.get(lastKey);
  }
}
