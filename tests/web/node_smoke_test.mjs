// The web build under node, with no page around it: the program's ways to its end (the
// exit question, Ctrl-Break, a graphics screen that cannot open), starting again after
// each, and how the page's keys and typed text reach the keyboard. Keys go in as the page
// sends them (`Module.glkInput`).
//
// Usage: node --no-experimental-fetch node_smoke_test.mjs PAGE_DIR
//   (emscripten 3.1.6's output would fetch its files with node's own fetch otherwise)
//   PAGE_DIR  the web build; missing: skipped (77)
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { poll, Report } from './browser.mjs';

const [pageDir] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node --no-experimental-fetch node_smoke_test.mjs PAGE_DIR');
  process.exit(2);
}
const script = path.resolve(pageDir, 'glimmerletterkite.js');
if (!fs.existsSync(script)) {
  console.log(`skipped: no web build in ${pageDir} (./build.sh web or ./build.sh test makes it)`);
  process.exit(77);
}
setTimeout(() => {
  console.log('FAIL: the smoke test took more than two minutes');
  process.exit(1);
}, 120000).unref();

// The program's files are found beside the page, from its directory.
process.chdir(pageDir);
const Module = createRequire(import.meta.url)(script);
let screen = '';
let shown = [];  // every text screen shown, null for a graphics screen
let ended = null;
let bells = 0;
Module.glkInput = [];
Module.glkText = (text) => {
  shown.push(text);
  if (text !== null) screen = text;
};
// A row alone, when only it changed.
Module.glkTextRow = (row, text) => {
  const rows = screen.split('\n');
  rows[row - 1] = text;
  screen = rows.join('\n');
};
Module.onProgramEnd = (code) => {
  ended = code;
};
Module.speaker = { shape() {}, tone() {}, bell: () => { bells += 1; } };
// The kinds of input, from the page's own table.
const { Input } = await import(`data:text/javascript,${encodeURIComponent(
  fs.readFileSync(new URL('../../hosts/web/page/contract.js', import.meta.url), 'utf8'))}`);
const send = (kind, fields = {}) => {
  Module.glkInput.push({ kind, ...fields });
  if (Module.glkWake) Module.glkWake();
};
const press = (key, code = '') => send(Input.key, { key, code });
const rows = () => screen.split('\n');
const shows = (text, ms = 5000) => poll(() => rows().join('').includes(text), ms);
const menu = (ms = 5000) => shows('Glimmerletterkite v2001.10', ms);

const report = new Report();
report.check('the menu comes up', await menu());
const driver = Module.FS.readFile('/EGAVGA.BGI');

// Each way to the end: what leads there, the exit code, what the last screen shows.
const ends = [
  { name: 'Q, then Y at the exit question', keys: [['q'], ['y']], code: 0, shows: 'Выходите (Yes/No) ?' },
  {
    name: 'Esc at the menu, a wrong key, Esc at the exit question',
    keys: [['Escape', 'Escape'], ['x'], ['Escape', 'Escape']],
    code: 0,
    shows: 'Выходите (Yes/No) ?',
  },
  { name: 'Ctrl-Break at the menu', keys: [['Cancel', 'Pause']], code: 255, shows: '^C' },
  {
    name: 'key 6 without the driver file',
    before: () => Module.FS.unlink('/EGAVGA.BGI'),
    keys: [['6']],
    code: 0,
    shows: 'Device driver file not found (EGAVGA.BGI)',
  },
  {
    name: 'key 6 with a driver file that is no driver',
    before: () => Module.FS.writeFile('/EGAVGA.BGI', 'not a driver at all'),
    keys: [['6']],
    code: 0,
    shows: 'Invalid device driver file (EGAVGA.BGI)',
  },
];
for (const end of ends) {
  if (end.before) end.before();
  for (const [key, code] of end.keys) {
    press(key, code);
    await new Promise((resolve) => setTimeout(resolve, 1200));  // read after the clock's tick
  }
  await poll(() => ended !== null, 5000);
  report.check(`${end.name}: exit code ${end.code}`, ended === end.code, `got ${ended}`);
  report.check(`${end.name}: the last screen stays`, rows().join('').includes(end.shows), screen);
  Module.FS.writeFile('/EGAVGA.BGI', driver);
  ended = null;
  screen = '';
  send(Input.restart);
  report.check(`start again after "${end.name}"`, await menu());
}

// Keys pressed at once find the PC's 15-key buffer: the rest are dropped with a beep. Text
// from the page's field is typed as the keyboard takes it, so none of it is lost.
press('1');
report.check('key 1 asks for a word', await shows('Введите слово для вывода:'));
const prompt = 'Введите слово для вывода: ';
bells = 0;
for (let i = 0; i < 20; i += 1) press('k');
report.check('20 keys at once: 15 arrive', await shows(prompt + 'k'.repeat(15)));
report.check('...and 5 are dropped with a beep', bells === 5, `${bells} beeps`);
await new Promise((resolve) => setTimeout(resolve, 300));
report.check('...no more than 15', !rows().join('').includes('k'.repeat(16)));
press('Escape');
await menu();
press('1');
await shows(prompt);
bells = 0;
send(Input.text, { text: 'Длинное слово из поля телефона' });
report.check('typed text arrives whole', await shows(prompt + 'Длинное слово из поля телефона'),
  rows()[11]);
report.check('...without a beep', bells === 0, `${bells} beeps`);
press('Escape');
report.check('Esc leaves the word entry', await menu());

// The field's Enter comes after the field's text, even when both arrive at once: the
// word is typed, and Enter starts its animation, which no key of the word ends.
press('1');
await shows(prompt);
shown = [];
send(Input.text, { text: 'Мир' });
press('Enter', 'Enter');
await poll(() => shown.includes(null), 5000);
await new Promise((resolve) => setTimeout(resolve, 3000));  // two frames
report.check('text and then Enter: the animation runs', shown.length === 1 && shown[0] === null,
  JSON.stringify(shown).slice(0, 300));
press('x');
report.check('a key ends the animation', await menu(4000));

process.exit(report.finish());
