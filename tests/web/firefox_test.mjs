// The page in a second engine: Debian's Firefox ESR, headless, driven by Puppeteer over
// WebDriver BiDi. The main paths of the browser test: the one file from file://, the menu,
// keys 6 and 8 drawing the replay tool's pictures, a touch key, "Save picture", axe-core
// at the menu and at a graphics screen, and the page by keyboard alone.
//
// Usage: node firefox_test.mjs PAGE_DIR RUN_DIR OUT_DIR
//   PAGE_DIR  the web build (glimmerletterkite.html ...); missing: skipped (77)
//   RUN_DIR   a native build's run directory, whose replay tool draws the reference pictures
//   OUT_DIR   where the screenshots, the download and the reference pictures go
// GLK_FIREFOX names the Firefox to drive (default /usr/bin/firefox-esr); none: skipped (77).
// Puppeteer never downloads a browser here.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import {
  canvasColours, canvasPixels, cells, decodePicture, differing, menuShown, pictureWithColour, poll,
  replayPicture, Report, screenRows, waitForRow,
} from './browser.mjs';

const [pageDirArg, runDirArg, outDirArg] = process.argv.slice(2);
if (!pageDirArg || !runDirArg || !outDirArg) {
  console.error('usage: node firefox_test.mjs PAGE_DIR RUN_DIR OUT_DIR');
  process.exit(2);
}
const pageDir = path.resolve(pageDirArg);
const runDir = path.resolve(runDirArg);
const outDir = path.resolve(outDirArg);
const oneFile = path.join(pageDir, 'glimmerletterkite.html');
if (!fs.existsSync(oneFile)) {
  console.log(`skipped: no web build in ${pageDir} (./build.sh web or ./build.sh test makes it)`);
  process.exit(77);
}
const firefox = process.env.GLK_FIREFOX || '/usr/bin/firefox-esr';
if (!fs.existsSync(firefox)) {
  console.log(`skipped: no Firefox at ${firefox} (apt-get install firefox-esr, or set GLK_FIREFOX)`);
  process.exit(77);
}
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  console.error('puppeteer-core is missing: run "npm ci" in tests/web');
  process.exit(1);
}
fs.mkdirSync(outDir, { recursive: true });
const downloads = path.join(outDir, 'downloads');
fs.rmSync(downloads, { recursive: true, force: true });
fs.mkdirSync(downloads);

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const report = new Report();
const kGreen = '#55ff55';
const kMagenta = '#ff55ff';
const pageUrl = new URL(`file://${oneFile}`).href;


// The first 640x480 picture with a pixel of `colour` in it (polled every 20 ms), or null.
const firstPictureWith = (page, colour, ms) => poll(() => pictureWithColour(page, colour), ms, 20);

// The picture shown is the replay tool's at `at` ms after `keys`, pixel for pixel.
async function sameAsReplay(page, name, shown, keys, at) {
  const file = replayPicture(runDir, outDir, keys, at, `firefox-${name}-replay.png`);
  const reference = file && await decodePicture(page, file, 'image/png');
  const differ = differing(shown, reference);
  report.check(`${name}: the replay tool's picture, pixel for pixel`, differ === 0,
    !reference ? 'no picture from the replay tool' : !shown ? 'not shown' : `${differ} differ`);
}

// The PNG "Save picture" gives, once it is whole in the downloads folder.
async function savedPicture(page) {
  const before = new Set(fs.readdirSync(downloads));
  await page.click('#save-picture');
  const name = await poll(() => fs.readdirSync(downloads).find((n) => !before.has(n) && n.endsWith('.png') &&
    !fs.existsSync(path.join(downloads, `${n}.part`)) && fs.statSync(path.join(downloads, n)).size > 0), 8000);
  return name ? { name, bytes: fs.readFileSync(path.join(downloads, name)) } : null;
}

async function run(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 760 });
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));

  // The one file from a disk, and its menu.
  await page.goto(pageUrl);
  report.check('one file from file://: the menu comes up', await menuShown(page));
  const title = await canvasColours(page, cells(31, 1, 27));
  report.check('text screen at 720x400', title.width === 720 && title.height === 400,
    `${title.width}x${title.height}`);
  report.check('title light green on row 1', title.colours.includes(kGreen), title.colours);
  const menu = await canvasColours(page, cells(19, 7, 30));
  report.check('menu light magenta', menu.colours.includes(kMagenta), menu.colours);
  await page.screenshot({ path: path.join(outDir, 'firefox-menu.png') });

  // Key 6: "Welcome" in gothic, first in light magenta in frame 3 (the fonts and the driver
  // come from inside the one file).
  await page.keyboard.press('6');
  const welcome = await firstPictureWith(page, [0xff, 0x55, 0xff], 9000);
  await sameAsReplay(page, 'key 6, frame 3', welcome, ['1500:6'], 5600);
  await page.keyboard.press('x');
  report.check('a key brings the menu back', await menuShown(page));

  // Key 8 in a fresh run (the stars come from the program's random numbers): the saucer's
  // first frame, over its 300 stars.
  await page.goto(pageUrl);
  await menuShown(page);
  await page.keyboard.press('8');
  const saucer = await firstPictureWith(page, [0x55, 0xff, 0x55], 5000);
  await sameAsReplay(page, 'key 8, frame 1', saucer, ['500:8'], 1700);
  await page.screenshot({ path: path.join(outDir, 'firefox-saucer.png') });

  // "Save picture": a dated PNG of the frame shown. A frame lasts 1.4 s; should one end
  // during the save, the next is tried.
  let saved = null;
  let shown = null;
  for (let tries = 0; tries < 3 && !saved; tries += 1) {
    const before = await canvasPixels(page);
    const file = await savedPicture(page);
    const after = await canvasPixels(page);
    if (file && differing(before, after) === 0) {
      saved = file;
      shown = before;
    }
  }
  const picture = saved && await decodePicture(page, saved.bytes, 'image/png');
  report.check('Save picture: a dated PNG of 640x480, the frame shown',
    saved && /^glimmerletterkite-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.png$/.test(saved.name) &&
    differing(picture, shown) === 0,
    saved ? `${saved.name} ${picture.width}x${picture.height}, ${differing(picture, shown)} differ` : 'no download');
  await page.keyboard.press('x');
  report.check('a key ends the saucer', await menuShown(page));

  // A touch key, shown with ?touch, types its key: E is the English menu.
  await page.goto(`${pageUrl}?touch`);
  await menuShown(page);
  report.check('touch keys shown with ?touch', await page.evaluate(() => {
    const keys = document.getElementById('touch-keys');
    return !keys.hidden && keys.getBoundingClientRect().height > 0;
  }));
  await page.tap('#touch-keys button[data-key="E"]');
  report.check('touch key E: the English menu', await waitForRow(page, 7, 'Choose next:'));
  report.check('no page error', errors.length === 0, errors.join('; '));
  await page.close();
}

// axe-core run as the chromium test runs it: every rule, the violations alone.
async function axe(page, name) {
  await page.addScriptTag({ content: axeSource });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  report.check(`axe-core: no violations ${name}`, found.length === 0, found.join('; '));
}

// A key held with a modifier (Puppeteer presses one key at a time).
async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// The page by keyboard alone, from its start: Tab reaches the controls, every stop shows a
// ring, Shift+Tab goes back to the picture, which says how to leave it while it has the
// keys, and Ctrl+Down arrow leaves; axe-core at the menu, with the picture focused and at a
// graphics screen.
async function accessible(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 960, height: 760 });
  await page.goto(pageUrl);
  report.check('a11y: the menu comes up', await menuShown(page));
  await axe(page, 'at the menu');
  const stop = () => page.evaluate(() => {
    const element = document.activeElement;
    const style = getComputedStyle(element);
    const hint = document.getElementById('keys-hint');
    return { id: element.id || element.tagName,
      ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0,
      hint: !hint.hidden && getComputedStyle(hint).visibility === 'visible' ? hint.textContent : '' };
  });
  report.check('keyboard alone: at the start no hint of the picture\'s keys', !(await stop()).hint);
  // The controls up to the last, the licence; one more Tab would leave the page, after which
  // headless Firefox no longer gives the document the focus (the keys still come), so that
  // comes last.
  const links = (list) => list.filter((s) => s.id === 'A' || s.id === 'SUMMARY').length;
  const stops = [];
  for (let i = 0; i < 14 && links(stops) < 2; i += 1) {
    await page.keyboard.press('Tab');
    stops.push(await stop());
  }
  console.log(`Tab from the start: ${stops.map((s) => `${s.id}${s.ring ? '' : ' (no ring)'}`).join(' ')}`);
  const ids = stops.map((s) => s.id);
  // The licence and the fonts: links beside the folder's page, inside the one file's.
  report.check('keyboard alone: Tab from the page\'s start goes to the first control, then to each in turn',
    ids[0] === 'mute' && ['touch-toggle', 'save-picture', 'record', 'record-video', 'fast', 'copy-link',
      'full-screen'].every((id) => ids.includes(id)) && links(stops) === 2 && new Set(ids).size === ids.length - 1,
    ids.join(' '));
  report.check('keyboard alone: every control shows a focus ring', stops.every((s) => s.ring), JSON.stringify(stops));
  report.check('keyboard alone: the program got no Tab', !(await screenRows(page)).join('\n').includes('Ошибка ввода'));
  let at = await stop();
  const back = [];
  for (let i = 0; i < 12 && at.id !== 'screen'; i += 1) {
    await chord(page, 'Shift', 'Tab');
    at = await stop();
    back.push(at.id);
  }
  console.log(`Shift+Tab back: ${back.join(' ')}`);
  report.check('keyboard alone: Shift+Tab reaches the picture, which shows a ring', at.id === 'screen' && at.ring,
    JSON.stringify(at));
  report.check('keyboard alone: while the picture has the keys, the way out is shown', at.hint.includes('Ctrl+↓'),
    at.hint);
  await axe(page, 'with the picture focused and the way out shown');
  await chord(page, 'Control', 'ArrowDown');
  const left = await stop();
  report.check('keyboard alone: Ctrl+Down arrow moves from the picture to the buttons, and the hint goes',
    left.id === 'mute' && left.ring && !left.hint, JSON.stringify(left));
  report.check('keyboard alone: the program got no Ctrl+Down arrow', await menuShown(page, 0));

  // A graphics screen: key 6 from the picture.
  await page.focus('#screen');
  await page.keyboard.press('6');
  report.check('a11y: key 6 shows a graphics screen', await poll(() => page.evaluate(() =>
    document.getElementById('screen').width === 640), 5000));
  await axe(page, 'at a graphics screen');
  // Ctrl+Down arrow there too, and Tab past the last control goes on out of the page: no trap.
  await chord(page, 'Control', 'ArrowDown');
  const out = [await stop()];
  for (let i = 0; i < 14 && out.at(-1).id !== 'BODY'; i += 1) {
    await page.keyboard.press('Tab');
    out.push(await stop());
  }
  console.log(`Ctrl+Down arrow at a graphics screen, then Tab: ${out.map((s) => s.id).join(' ')}`);
  report.check('keyboard alone: from a graphics screen Ctrl+Down arrow, then Tab goes on out of the page',
    out[0].id === 'mute' && out.length === stops.length + 1 && out.at(-1).id === 'BODY', out.map((s) => s.id).join(' '));
  report.check('keyboard alone: the graphics screen got no key', await poll(() => page.evaluate(() =>
    document.getElementById('screen').width === 640), 0));
  await page.close();
}

let browser;
try {
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: firefox,
    headless: true,
    // Downloads go to their folder without asking.
    extraPrefsFirefox: {
      'browser.download.folderList': 2,
      'browser.download.dir': downloads,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.helperApps.neverAsk.saveToDisk': 'image/png',
    },
  });
  console.log(`driving ${await browser.version()}`);
  await run(browser);
  await accessible(browser);
} catch (error) {
  report.check('the Firefox test ran to its end', false, error.stack || String(error));
} finally {
  if (browser) await browser.close();
}
process.exit(report.finish());
