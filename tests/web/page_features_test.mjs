// The page as people get it, in Debian's chromium driven by Playwright: the one-file page
// opened from a disk, the folder opened from a disk, files that fail to load, the service
// worker's offline start and its replacement by a new build, installability, the screen
// reader's view (axe-core, the accessibility tree, the mirror's language, the live region),
// the keyboard's way out of the picture, the phone's layout, the page's words in Russian,
// the frame's focus cue, "Save picture", "Record" (a GIF, and a video with sound), links
// with ?keys= and "Copy link", the status line, the Pause key, the capture notice, and the
// JS heap over many restarts.
//
// Usage: node page_features_test.mjs PAGE_DIR RUN_DIR OUT_DIR
//   PAGE_DIR  the web build (index.html, glimmerletterkite.html ...); missing: skipped (77)
//   RUN_DIR   a native build's run directory, whose replay tool draws the reference pictures
//   OUT_DIR   where screenshots, downloads and scratch copies of the build go
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  canvasPixels, decodePicture as decode, differing, launchChromium, menuShown, poll, Report, servePage,
  replayPicture as replayPictureIn,
} from './browser.mjs';

const [pageDirArg, runDirArg, outDirArg] = process.argv.slice(2);
if (!pageDirArg || !runDirArg || !outDirArg) {
  console.error('usage: node page_features_test.mjs PAGE_DIR RUN_DIR OUT_DIR');
  process.exit(2);
}
const pageDir = path.resolve(pageDirArg);
const runDir = path.resolve(runDirArg);
const outDir = path.resolve(outDirArg);
if (!fs.existsSync(path.join(pageDir, 'glimmerletterkite.html'))) {
  console.log(`skipped: no web build in ${pageDir} (./build.sh web or ./build.sh test makes it)`);
  process.exit(77);
}
fs.mkdirSync(outDir, { recursive: true });
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const report = new Report();
const desktopSize = { viewport: { width: 960, height: 760 } };
const phoneSize = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const mirror = (page) => page.locator('#screen-text').textContent();
// The menu's clock row, as the mirror has it.
const clockRow = async (page) => (await mirror(page)).split('\n')[23] || '';
const shows = (page, text, ms = 5000) => poll(async () => (await mirror(page)).includes(text), ms);
const graphicsShown = (page, ms = 5000) =>
  poll(() => page.evaluate(() => document.getElementById('screen').width === 640), ms);
const noticeText = (page) => page.locator('#notice-text').textContent();
// `url` with `name`=`value` in its query too.
const withQuery = (url, name, value = '') => {
  const result = new URL(url);
  result.searchParams.set(name, value);
  return result.href;
};

// The replay tool's picture of what is shown at `at` ms after `keys` (its --keys form).
const replayPicture = (keys, at, name) => replayPictureIn(runDir, outDir, keys, at, name);
// A 720x400 text screen within its 1440x1080 screenshot: each dot's colour at the middle of
// the rows and columns it covers.
function textScreenOf(shot) {
  const data = [];
  for (let y = 0; y < 400; y += 1) {
    const sy = Math.floor((y + 0.5) * 1080 / 400);
    for (let x = 0; x < 720; x += 1) {
      const i = (sy * 1440 + x * 2) * 4;
      data.push(shot.data[i], shot.data[i + 1], shot.data[i + 2], 255);
    }
  }
  return { width: 720, height: 400, data };
}

async function download(page, click) {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 8000 }), click()]);
  const where = path.join(outDir, file.suggestedFilename());
  await file.saveAs(where);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(where) };
}

// The frames of a GIF and their delays (centiseconds), read from its blocks.
function gifFrames(bytes) {
  const frames = [];
  if (bytes.subarray(0, 6).toString('latin1') !== 'GIF89a') return null;
  const width = bytes.readUInt16LE(6);
  const height = bytes.readUInt16LE(8);
  const flags = bytes[10];
  let pos = 13 + (flags & 0x80 ? 3 * (2 << (flags & 7)) : 0);
  const globalColours = flags & 0x80 ? 2 << (flags & 7) : 0;
  let delay = 0;
  const skipBlocks = () => {
    while (bytes[pos] !== 0) pos += bytes[pos] + 1;
    pos += 1;
  };
  while (pos < bytes.length) {
    const kind = bytes[pos];
    if (kind === 0x3b) return { width, height, globalColours, frames, ended: true };
    if (kind === 0x21) {
      if (bytes[pos + 1] === 0xf9) delay = bytes.readUInt16LE(pos + 4);
      pos += 2;
      skipBlocks();
    } else if (kind === 0x2c) {
      const local = bytes[pos + 9];
      pos += 10 + (local & 0x80 ? 3 * (2 << (local & 7)) : 0);
      pos += 1;  // the LZW code size
      skipBlocks();
      frames.push(delay);
    } else {
      return null;
    }
  }
  return { width, height, globalColours, frames, ended: false };
}

// The tracks of a WebM file and their blocks, read from its EBML elements: for each track
// its type (1 video, 2 audio), codec, picture size, how many blocks it has, the time of its
// last block (ms) and its largest block (bytes). Elements of unknown size (the segment and
// clusters a live recorder writes) are read into, as are the other elements holding
// elements; everything else is stepped over.
function webmTracks(bytes) {
  const vint = (pos, keepMarker) => {
    const first = bytes[pos];
    let length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1)))) length += 1;
    if (length > 8) return null;
    let value = keepMarker ? first : first & (0xff >> length);
    let unknown = value === (0xff >> length);
    for (let i = 1; i < length; i += 1) {
      value = value * 256 + bytes[pos + i];
      unknown = unknown && bytes[pos + i] === 0xff;
    }
    return { value, length, unknown: !keepMarker && unknown };
  };
  const uint = (pos, size) => {
    let value = 0;
    for (let i = 0; i < size; i += 1) value = value * 256 + bytes[pos + i];
    return value;
  };
  const masters = new Set([0x18538067, 0x1654ae6b, 0xae, 0xe0, 0x1f43b675, 0xa0]);
  if (uint(0, 4) !== 0x1a45dfa3) return null;
  const tracks = new Map();
  let entry = null;
  let clusterTime = 0;
  let pos = 0;
  while (pos < bytes.length) {
    const id = vint(pos, true);
    if (!id) return null;
    const size = vint(pos + id.length, false);
    if (!size) return null;
    const body = pos + id.length + size.length;
    if (id.value === 0xae) {
      entry = { blocks: 0, lastMs: 0, largest: 0 };
    } else if (entry && id.value === 0xd7) {
      tracks.set(uint(body, size.value), entry);
    } else if (entry && id.value === 0x83) {
      entry.type = uint(body, size.value);
    } else if (entry && id.value === 0x86) {
      entry.codec = bytes.subarray(body, body + size.value).toString('latin1');
    } else if (entry && id.value === 0xb0) {
      entry.width = uint(body, size.value);
    } else if (entry && id.value === 0xba) {
      entry.height = uint(body, size.value);
    } else if (id.value === 0xe7) {
      clusterTime = uint(body, size.value);
    } else if (id.value === 0xa3 || id.value === 0xa1) {
      const track = vint(body, false);
      const track_ = tracks.get(track.value);
      if (track_) {
        track_.blocks += 1;
        track_.lastMs = Math.max(track_.lastMs, clusterTime + bytes.readInt16BE(body + track.length));
        track_.largest = Math.max(track_.largest, size.value - track.length - 3);
      }
    }
    pos = masters.has(id.value) || size.unknown ? body : body + size.value;
  }
  return [...tracks.values()];
}

// The one file from a disk, its size, and the time to the menu.
async function oneFile(browser) {
  const file = path.join(pageDir, 'glimmerletterkite.html');
  const bytes = fs.readFileSync(file);
  const packed = zlib.gzipSync(bytes, { level: 9 }).length;
  console.log(`one file: ${bytes.length} bytes, ${packed} gzip`);
  report.check('one file under 400 KB', bytes.length < 400 * 1024, `${bytes.length}`);
  report.check('one file under 200 KB gzip-compressed', packed < 200 * 1024, `${packed}`);
  const html = bytes.toString('utf8');
  report.check('one file loads nothing beside it',
    !/\b(src|href)="(?!data:|#|https?:)[^"]+"/.test(html.replace(/<script type="text\/plain"[\s\S]*?<\/script>/, '')));

  const context = await browser.newContext(desktopSize);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(`file://${file}`);
  report.check('one file from file://: the menu comes up', await menuShown(page));
  const start = await page.evaluate(() => performance.getEntriesByName('glk-first-picture')[0]?.startTime);
  console.log(`one file from file://: first picture ${start?.toFixed(1)} ms after navigation start`);
  report.check('one file from file://: no page error', errors.length === 0, errors.join('; '));
  await page.keyboard.press('6');
  report.check('one file from file://: the fonts and driver are inside (key 6 draws)', await graphicsShown(page));
  await page.screenshot({ path: path.join(outDir, 'one-file.png') });
  await context.close();
}

// The folder's page from a disk, and files that fail to load: words saying what to do.
async function troubles(browser) {
  for (const locale of ['en-US', 'ru-RU']) {
    const context = await browser.newContext({ ...desktopSize, locale });
    const page = await context.newPage();
    await page.goto(`file://${path.join(pageDir, 'index.html')}`);
    const shown = await poll(() => page.locator('#notice').isVisible(), 3000);
    const text = await noticeText(page);
    const words = locale === 'en-US' ? ['disk', 'web server'] : ['с диска', 'веб-сервер'];
    report.check(`folder from file:// (${locale}): says to open the one file or serve the folder`,
      shown && text.includes('glimmerletterkite.html') && words.every((w) => text.includes(w)), text);
    await context.close();
  }
  for (const missing of ['glimmerletterkite.data', 'glimmerletterkite.wasm', 'glimmerletterkite.js', 'page.js']) {
    const server = await servePage(pageDir, { missing: [missing] });
    const context = await browser.newContext(desktopSize);
    const page = await context.newPage();
    await page.goto(`${server.url}?offline=0`);
    const shown = await poll(() => page.locator('#notice').isVisible(), 5000);
    const text = await noticeText(page);
    report.check(`without ${missing}: within 5 s the page names it and offers "Start again"`,
      shown && text.includes(missing) && (await page.locator('#notice-restart').isVisible()), text);
    await context.close();
    await server.stop();
  }
  // The packaged files served whole with HTTP 200 but damaged: cut short, or of the right
  // length but other bytes. The page names the file before the program would try them.
  const data = fs.readFileSync(path.join(pageDir, 'glimmerletterkite.data'));
  const noise = Buffer.alloc(data.length);
  for (let i = 0, x = 12345; i < noise.length; i += 1) {
    x = (x * 1103515245 + 12345) >>> 0;
    noise[i] = x >>> 24;
  }
  const damages = [
    { name: 'cut to 5,000 bytes', bytes: data.subarray(0, 5000), locale: 'en-US', says: '5000\u00a0bytes' },
    { name: 'random bytes of its length', bytes: noise, locale: 'ru-RU', says: 'не то' },
  ];
  for (const damage of damages) {
    const server = await servePage(pageDir, { replaced: { 'glimmerletterkite.data': damage.bytes } });
    const context = await browser.newContext({ ...desktopSize, locale: damage.locale });
    const page = await context.newPage();
    await page.goto(`${server.url}?offline=0`);
    const shown = await poll(() => page.locator('#notice').isVisible(), 5000);
    const text = await noticeText(page);
    const ran = await page.evaluate(() => document.getElementById('screen-text').textContent);
    report.check(`glimmerletterkite.data ${damage.name}: the page names it, says why, and runs nothing`,
      shown && text.includes('glimmerletterkite.data') && text.includes(damage.says) && ran === '' &&
      (await page.locator('#notice-restart').isVisible()), `${text} / ${ran}`);
    await context.close();
    await server.stop();
  }
}

// After one visit the page starts with no server; a new build replaces the old one whole.
async function offline() {
  const copy = path.join(outDir, 'served');
  fs.rmSync(copy, { recursive: true, force: true });
  fs.cpSync(pageDir, copy, { recursive: true });
  let server = await servePage(copy);
  const port = server.port;
  const profile = path.join(outDir, 'profile');
  fs.rmSync(profile, { recursive: true, force: true });
  const context = await launchChromium(profile);
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(server.url);
  await menuShown(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  report.check('installable as an app (no installability errors)', installabilityErrors.length === 0,
    JSON.stringify(installabilityErrors));
  const manifest = await cdp.send('Page.getAppManifest');
  report.check('the manifest is read without errors', manifest.errors.length === 0 && manifest.data,
    JSON.stringify(manifest.errors));
  await server.stop();
  await page.reload();
  report.check('offline: the page starts with the server stopped', await menuShown(page));
  await page.keyboard.press('6');
  report.check('offline: the font and driver files come from the cache', await graphicsShown(page));

  // A new build: another page and another worker. The page that reloads gets all of it.
  fs.writeFileSync(path.join(copy, 'index.html'),
    fs.readFileSync(path.join(copy, 'index.html'), 'utf8').replace('<main id="program">', '<main id="program" data-build="new">'));
  fs.writeFileSync(path.join(copy, 'sw.js'),
    fs.readFileSync(path.join(copy, 'sw.js'), 'utf8').replace(/glimmerletterkite-[0-9a-f]+/, 'glimmerletterkite-0123456789abcdef'));
  server = await servePage(copy, { port });
  await page.reload();
  // The page's start finds the new worker, which fills its cache and then drops the old.
  const caches = await poll(async () => {
    const names = await page.evaluate(() => caches.keys());
    return names.length === 1 && names[0].endsWith('0123456789abcdef') && names;
  }, 8000, 200);
  await page.reload();
  const replaced = (await page.locator('#program').getAttribute('data-build')) === 'new';
  report.check('a new build replaces the old cache', replaced &&
    JSON.stringify(caches) === JSON.stringify(['glimmerletterkite-0123456789abcdef']), JSON.stringify(caches));
  await context.close();
  await server.stop();
}

async function axe(page, name) {
  await page.addScriptTag({ content: axeSource });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  report.check(`axe-core: no violations ${name}`, found.length === 0, found.join('; '));
}

// What a screen reader gets, and the keyboard's way around the page.
async function accessible(browser, url) {
  const context = await browser.newContext(desktopSize);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  report.check('a11y: the menu comes up', await menuShown(page));
  await axe(page, 'at the menu');
  report.check('a11y: the mirror is Russian at the Russian menu',
    (await page.locator('#screen-text').getAttribute('lang')) === 'ru');
  report.check('a11y: the page itself is English for an English browser',
    (await page.evaluate(() => document.documentElement.lang)) === 'en');
  // The clock ticks on the screen; the live region stays quiet. Watched from once the clock
  // is up and the menu's own words have left the live region (3 s after the menu came).
  await poll(async () => /\d:\d\d:\d\d/.test(await clockRow(page)) &&
    (await page.locator('#announce').textContent()) === '', 8000, 100);
  await page.evaluate(() => {
    window.__spoken = [];
    new MutationObserver(() => window.__spoken.push(document.getElementById('announce').textContent))
      .observe(document.getElementById('announce'), { childList: true, characterData: true, subtree: true });
  });
  // What changes in the mirror meanwhile: the clock's row's text, in place, and nothing else.
  await page.evaluate(() => {
    const mirrorElement = document.getElementById('screen-text');
    window.__mirrored = [];
    new MutationObserver((records) => window.__mirrored.push(...records.map((r) => r.type === 'characterData' ?
      [...mirrorElement.children].indexOf(r.target.parentNode) : r.type)))
      .observe(mirrorElement, { childList: true, characterData: true, subtree: true, attributes: true });
  });
  const clockBefore = await clockRow(page);
  await page.waitForTimeout(2300);
  const clockAfter = await clockRow(page);
  const spoken = await page.evaluate(() => window.__spoken);
  report.check('a11y: the clock\'s ticking is not read out', clockBefore !== clockAfter && spoken.length === 0,
    `${clockBefore} / ${clockAfter} / ${JSON.stringify(spoken)}`);
  // The mirror, kept out of the window's layout, is in the accessibility tree, the clock's
  // new time too.
  const axClock = await poll(async () => {
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const clock = (await clockRow(page)).trim();
    return clock !== '' && nodes.some((n) => n.role && n.role.value === 'StaticText' && n.name && n.name.value.includes(clock));
  }, 3000, 100);
  report.check('a11y: the accessibility tree has the mirror\'s text, the clock\'s time as it ticks', axClock);
  const mirrored = await page.evaluate(() => window.__mirrored);
  report.check('a11y: as the clock ticks, the mirror changes the clock\'s row alone, in place',
    mirrored.length >= 2 && mirrored.every((row) => row === 23), JSON.stringify(mirrored));
  // The clock's every form, a hundredth of one digit among them (one tick in ten), handed
  // to the page as the program hands it the screen: never read out.
  const saidOfClocks = await page.evaluate(async (screen) => {
    const rows = screen.split('\n');
    const announce = document.getElementById('announce');
    const said = [];
    const observer = new MutationObserver(() => said.push(announce.textContent));
    observer.observe(announce, { childList: true, characterData: true, subtree: true });
    for (const clock of ['9:05:07:12', '9:05:08:5', '10:00:00:0', '23:59:59:99', '0:00:01:7']) {
      rows[23] = `${' '.repeat(66)}${clock}`;
      Module.glkText(rows.join('\n'));
    }
    await new Promise((resolve) => setTimeout(resolve, 0));
    observer.disconnect();
    return said;
  }, await mirror(page));
  report.check('a11y: no form of the clock is read out', saidOfClocks.length === 0, JSON.stringify(saidOfClocks));

  await page.keyboard.press('q');
  await shows(page, 'Выходите (Yes/No) ?');
  const live = await poll(() => politeRegionReads(cdp, (t) => t.includes('Выходите (Yes/No) ?')), 3000, 200);
  report.check('a11y: the accessibility tree\'s polite live region reads "Выходите (Yes/No) ?" after Q', live);
  // Once read, the words leave the live region: reading the page finds the screen's text once.
  const once = await poll(async () => (await page.locator('#announce').textContent()) === '' &&
    (await mirror(page)).includes('Выходите (Yes/No) ?'), 6000, 200);
  report.check('a11y: the live region empties once read, the mirror keeps the screen', once,
    await page.locator('#announce').textContent());
  await page.keyboard.press('n');
  await menuShown(page);

  // The keyboard: Tab is the program's while the picture has the focus; Ctrl+Down arrow
  // moves to the buttons, Tab goes on among them, Enter works one; the focus comes back.
  await page.focus('#screen');
  await page.keyboard.press('Tab');
  report.check('keyboard: Tab stays with the picture', await page.evaluate(() => document.activeElement.id === 'screen'));
  // The program took that Tab as a key, which the menu answers with its error screen; a
  // key there brings the menu back.
  report.check('keyboard: the program got the Tab', await shows(page, 'Ошибка ввода'));
  await page.keyboard.press('Space');
  await menuShown(page);
  await page.keyboard.press('Control+ArrowDown');
  const first = await page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  report.check('keyboard: Ctrl+Down arrow moves the focus to the buttons', first !== 'screen' && first !== 'BODY', first);
  const reached = new Set([first]);
  for (let i = 0; i < 10; i += 1) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
  }
  report.check('keyboard: Tab reaches every control', ['mute', 'touch-toggle', 'save-picture', 'record',
    'record-video', 'copy-link', 'full-screen', 'A'].every((id) => reached.has(id)), [...reached].join(' '));
  await page.focus('#mute');
  await page.keyboard.press('Enter');
  report.check('keyboard: Enter on Mute mutes and hands the keys back to the picture',
    (await page.locator('#mute').getAttribute('aria-pressed')) === 'true' &&
    await page.evaluate(() => document.activeElement.id === 'screen'));
  await page.keyboard.press('0');
  report.check('keyboard: then keys reach the program again', await shows(page, 'Вкл'));

  // A graphics screen, described in a sentence.
  await page.keyboard.press('6');
  await graphicsShown(page);
  const said = await mirror(page);
  report.check('a11y: a graphics screen says which item and how to go back',
    said.includes('Готовый пример') && said.includes('Any key returns to the menu'), said);
  await axe(page, 'at a graphics screen');
  await context.close();

  const touch = await browser.newContext(desktopSize);
  const touchPage = await touch.newPage();
  await touchPage.goto(withQuery(url, 'touch'));
  await menuShown(touchPage);
  await axe(touchPage, 'with the touch keys');
  // A graphics screen named however its key came: a touch key, a link's keys.
  await touchPage.click('#touch-keys button[data-key="6"]');
  report.check('a11y: a graphics screen reached by a touch key is named',
    await shows(touchPage, 'Graphics screen: Готовый пример.'), await mirror(touchPage));
  await touchPage.goto(withQuery(url, 'keys', '500:7'));
  report.check('a11y: a graphics screen reached by a link\'s keys is named',
    await shows(touchPage, 'Graphics screen: Ещё один пример.'), await mirror(touchPage));
  await touch.close();

  await keyboardAlone(browser, url);
}

// The page by keyboard alone, from its start: Tab reaches the controls, every stop shows
// a ring, the picture says how to leave it while it has the keys, Ctrl+Down arrow leaves.
async function keyboardAlone(browser, url) {
  const context = await browser.newContext(desktopSize);
  const page = await context.newPage();
  await page.goto(url);
  await menuShown(page);
  const stop = () => page.evaluate(() => {
    const element = document.activeElement;
    const style = getComputedStyle(element);
    return { id: element.id || element.tagName,
      ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
  });
  const hint = page.locator('#keys-hint');
  report.check('keyboard alone: at the start no hint of the picture\'s keys', !(await hint.isVisible()));
  const stops = [];
  for (let i = 0; i < 11; i += 1) {
    await page.keyboard.press('Tab');
    stops.push(await stop());
  }
  const ids = stops.map((s) => s.id);
  report.check('keyboard alone: Tab from the page\'s start goes to the controls, each in turn',
    ids[0] === 'mute' && ['touch-toggle', 'save-picture', 'record', 'record-video', 'fast', 'copy-link', 'full-screen', 'A']
      .every((id) => ids.includes(id)), ids.join(' '));
  // The eleventh Tab leaves the last control for the browser's own: no trap.
  report.check('keyboard alone: every control shows a focus ring, and Tab goes on out of the page',
    stops.slice(0, 10).every((s) => s.ring) && ids[10] === 'BODY', JSON.stringify(stops));
  report.check('keyboard alone: the program got no Tab', !(await mirror(page)).includes('Ошибка ввода'));
  // Back to the picture with Shift+Tab.
  let at = await stop();
  for (let i = 0; i < 12 && at.id !== 'screen'; i += 1) {
    await page.keyboard.press('Shift+Tab');
    at = await stop();
  }
  report.check('keyboard alone: Shift+Tab reaches the picture, which shows a ring', at.id === 'screen' && at.ring,
    JSON.stringify(at));
  report.check('keyboard alone: while the picture has the keys, the way out is shown',
    await hint.isVisible() && (await hint.textContent()).includes('Ctrl+↓'), await hint.textContent());
  await axe(page, 'with the picture focused and the way out shown');
  await page.keyboard.press('Tab');
  report.check('keyboard alone: the picture\'s Tab is the program\'s', await shows(page, 'Ошибка ввода') &&
    (await stop()).id === 'screen');
  await page.keyboard.press('Space');
  await menuShown(page);
  await page.keyboard.press('Control+ArrowDown');
  report.check('keyboard alone: Ctrl+Down arrow leaves for the controls, and the hint goes',
    (await stop()).id === 'mute' && !(await hint.isVisible()), (await stop()).id);
  await context.close();
}

// A phone held upright, the page in Russian, full screen, the frame's cue.
async function layouts(browser, url) {
  const context = await browser.newContext({ ...phoneSize, locale: 'ru-RU' });
  const page = await context.newPage();
  await page.goto(url);
  await menuShown(page);
  const picture = await page.locator('#screen').boundingBox();
  const keys = await page.locator('#touch-keys').boundingBox();
  report.check('phone: the picture as wide as the screen', Math.abs(picture.width - 390) < 1,
    JSON.stringify(picture));
  report.check('phone: the keys right under the picture', keys.y - (picture.y + picture.height) < 8,
    `picture ends at ${picture.y + picture.height}, keys start at ${keys.y}`);
  const sizes = await page.$$eval('#touch-keys button', (buttons) =>
    buttons.map((b) => b.getBoundingClientRect()).map((r) => [r.width, r.height]));
  report.check('phone: every touch key at least 44x44', sizes.every(([w, h]) => w >= 44 && h >= 44),
    JSON.stringify(sizes));
  report.check('phone: all keys on the screen', keys.y + keys.height <= 844, JSON.stringify(keys));
  const words = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    mute: document.getElementById('mute').textContent,
    save: document.getElementById('save-picture').textContent,
  }));
  report.check('Russian browser: the page\'s words are Russian',
    words.lang === 'ru' && words.mute === 'Без звука' && words.save === 'Сохранить снимок экрана', JSON.stringify(words));
  await page.screenshot({ path: path.join(outDir, 'phone-upright.png') });
  await context.close();

  const desk = await browser.newContext(desktopSize);
  const deskPage = await desk.newPage();
  await deskPage.goto(url);
  await menuShown(deskPage);
  report.check('a Full screen control', await deskPage.locator('#full-screen').isVisible());
  await deskPage.click('#full-screen');
  report.check('Full screen fills the screen with the program',
    await poll(() => deskPage.evaluate(() => document.fullscreenElement?.id === 'program'), 2000));
  await deskPage.screenshot({ path: path.join(outDir, 'desktop.png') });

  // In a frame: a cue while the frame lacks the focus, gone once it is clicked.
  await deskPage.evaluate(() => document.exitFullscreen().catch(() => {}));
  const embedDir = path.join(outDir, 'embed');
  fs.mkdirSync(embedDir, { recursive: true });
  fs.writeFileSync(path.join(embedDir, 'index.html'), '<!doctype html><title>A lesson</title>' +
    `<input id="outside"><iframe src="${url}" style="width:640px;aspect-ratio:4/3;border:0"></iframe>`);
  const lesson = await servePage(embedDir);
  await deskPage.goto(lesson.url);
  await deskPage.focus('#outside');
  const frame = await (await deskPage.waitForSelector('iframe')).contentFrame();
  await frame.waitForSelector('#screen-text', { state: 'attached' });
  await poll(() => frame.evaluate(() => document.getElementById('screen-text').textContent.includes('v2001')), 5000);
  const cueWhileOut = await frame.locator('#focus-cue').isVisible();
  await deskPage.click('iframe');
  const cueAfter = await poll(async () => !(await frame.locator('#focus-cue').isVisible()), 2000);
  report.check('in a frame: "click to start" while unfocused, gone after a click', cueWhileOut && cueAfter,
    `${cueWhileOut} ${cueAfter}`);
  await lesson.stop();
  await desk.close();
}

// Whether a polite live region of the accessibility tree holds a text that `reads`
// accepts (a string: a text that starts with it).
async function politeRegionReads(cdp, reads) {
  const accepts = typeof reads === 'string' ? (t) => t.startsWith(reads) : reads;
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  return nodes.some((n) => {
    if (!(n.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite')) return false;
    const texts = [];
    const walk = (node) => {
      if (node.name && node.name.value) texts.push(node.name.value);
      for (const child of node.childIds || []) if (byId.has(child)) walk(byId.get(child));
    };
    walk(n);
    return texts.some(accepts);
  });
}

// The status line: what the program does, in the program's language (the browser's is
// English), given to the live region only when it changes; the Pause key holds the
// program until the next key, which it swallows; a capture's notice over the picture,
// full screen too, never in the picture saved.
async function statusAndPause(browser, url) {
  const context = await browser.newContext({ ...desktopSize, acceptDownloads: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const line = () => page.locator('#status').textContent();
  const says = (text, ms = 3000) => poll(async () => (await line()).startsWith(text), ms);
  const saysIn = async (text, lang) => await says(text) &&
    (await page.locator('#status').getAttribute('lang')) === lang &&
    (await page.title()) === `Glimmerletterkite — ${await line()}`;
  await page.goto(url);
  await menuShown(page);
  report.check('status: the Russian menu, in Russian in an English browser',
    await saysIn('Меню: нажмите 0–9', 'ru'), `${await line()} / ${await page.title()}`);
  // The clock ticks at the menu; the status line stays as it is.
  await page.evaluate(() => {
    window.__lines = [];
    new MutationObserver(() => window.__lines.push(document.getElementById('status').textContent))
      .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
  });
  await page.waitForTimeout(2300);
  report.check('status: unchanged while the menu\'s clock ticks',
    (await page.evaluate(() => window.__lines)).length === 0, JSON.stringify(await page.evaluate(() => window.__lines)));

  // English, and Pause at the menu: the key after it is swallowed (at the menu, X would be
  // an error).
  await page.keyboard.press('e');
  report.check('status: after E, the English menu', await saysIn('Menu: press 0–9', 'en'),
    `${await line()} / ${await page.title()}`);
  await page.keyboard.press('Pause');
  report.check('status: Pause at the English menu says "Paused"', await saysIn('Paused', 'en'), await line());
  await page.keyboard.press('x');
  await page.waitForTimeout(1500);
  report.check('Pause: the next key is swallowed, the menu goes on',
    await says('Menu: press 0–9') && (await mirror(page)).includes('Choose next:'), await line());
  await page.keyboard.press('r');
  await says('Меню:');

  // Key 6's animation: its frames change the canvas; Pause holds them still.
  const fingerprint = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 1) hash = (hash * 31 + data[i]) | 0;
    return hash;
  });
  const canvasChanges = async (ms) => {
    const before = await fingerprint();
    return poll(async () => (await fingerprint()) !== before, ms, 50);
  };
  await page.keyboard.press('6');
  await graphicsShown(page);
  // Its first frames are black on black; then the canvas changes every 0.7 s or so.
  const animated = await canvasChanges(6000) && await canvasChanges(2000);
  const animating = await line();
  // Held on a frame that shows something.
  await poll(() => page.evaluate(() => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) return true;
    return false;
  }), 3000, 10);
  await page.keyboard.press('Pause');
  const paused = await says('Пауза');
  const held = await canvasPixels(page);
  await page.waitForTimeout(2000);
  report.check('Pause during key 6: "Пауза" on the status line, the canvas unchanged over 2 s',
    animated && paused && differing(held, await canvasPixels(page)) === 0 && (await line()).startsWith('Пауза'),
    `${animated} ${paused} ${await line()}`);
  const liveSays = await poll(() => politeRegionReads(cdp, 'Пауза'), 3000, 200);
  report.check('status: the accessibility tree\'s polite status region reads "Пауза"', liveSays);

  // Ctrl+F5, full screen, while held: the notice names the file over the picture; the PNG is
  // the canvas as it is, without the notice.
  await page.click('#full-screen');
  await poll(() => page.evaluate(() => document.fullscreenElement?.id === 'program'), 2000);
  const shot = await download(page, () => page.keyboard.press('Control+F5'));
  const notice = page.locator('#capture-notice');
  const noticeShown = await poll(async () => await notice.isVisible() &&
    (await notice.textContent()).includes(shot.name), 2000);
  const lineWithNotice = await line();
  const inFullScreen = await page.evaluate(() => document.fullscreenElement?.contains(document.getElementById('capture-notice')));
  await page.screenshot({ path: path.join(outDir, 'capture-notice.png') });
  const png = await decode(page, shot.bytes, 'image/png');
  report.check('Ctrl+F5: a notice over the picture names the file, in full screen too',
    noticeShown && inFullScreen, `${await notice.textContent()} / ${shot.name} / ${inFullScreen}`);
  report.check('Ctrl+F5: the notice is not in the PNG, which is the canvas pixel for pixel',
    differing(png, held) === 0, `${differing(png, held)} differ`);
  report.check('Ctrl+F5: the key is no key for the program: still held, and the status line says so',
    lineWithNotice.startsWith('Пауза') && differing(held, await canvasPixels(page)) === 0, lineWithNotice);
  report.check('the capture notice goes after a few seconds', await poll(async () => !(await notice.isVisible()), 6000));
  await page.evaluate(() => document.exitFullscreen().catch(() => {}));

  // A key ends the hold and is swallowed: the animation goes on, and a key after it ends it.
  await page.keyboard.press('x');
  const resumed = await says(animating) && await canvasChanges(3000);
  await page.waitForTimeout(1000);
  report.check('Pause: the next key lets the animation go on and is swallowed',
    resumed && (await page.evaluate(() => document.getElementById('screen').width)) === 640 &&
    (await line()) === animating, `${resumed} ${await line()}`);
  await page.keyboard.press('x');
  report.check('...and the key after it returns to the menu', await menuShown(page, 5000));

  // Key 7 shows nothing for 17 s: the status line says so.
  await page.keyboard.press('7');
  report.check('status: after key 7, "Ещё один пример: первая надпись через 17\u00a0с…" in Russian',
    await saysIn('Ещё один пример: первая надпись через 17\u00a0с', 'ru'), `${await line()} / ${await page.title()}`);
  const overPicture = page.locator('#screen-status');
  report.check('...and with the status line in sight, nothing over the picture', !(await overPicture.isVisible()));

  // In full screen the bar is out of sight: a screen's status words show over the picture
  // for a few seconds, never in a picture saved.
  const full = await context.newPage();
  await full.goto(url);
  await menuShown(full);
  await full.click('#full-screen');
  await poll(() => full.evaluate(() => document.fullscreenElement?.id === 'program'), 2000);
  report.check('full screen: the picture\'s, without the bar', !(await full.locator('#bar').isVisible()));
  const over = full.locator('#screen-status');
  await full.keyboard.press('7');
  const shownOver = await poll(async () => await over.isVisible() &&
    (await over.textContent()).startsWith('Ещё один пример: первая надпись через 17\u00a0с'), 3000);
  report.check('full screen: key 7\'s status words over the picture, in Russian',
    shownOver && (await over.getAttribute('lang')) === 'ru', await over.textContent());
  await full.screenshot({ path: path.join(outDir, 'full-screen-status.png') });
  const saved = await download(full, () => full.keyboard.press('Control+F5'));
  report.check('full screen: the status words are not in the PNG',
    differing(await decode(full, saved.bytes, 'image/png'), await canvasPixels(full)) === 0);
  report.check('full screen: the status words go after a few seconds',
    await poll(async () => !(await over.isVisible()), 8000));
  await full.evaluate(() => document.exitFullscreen().catch(() => {}));
  await context.close();
}

// Pictures and recordings from the page, links that type keys, "Copy link".
// Fast-forward: Alt+F12 held (or the button pressed) runs the program eight times as fast,
// "»" in the status line meanwhile; key 7's 17 s of black then take about two.
async function fastForward(browser, url) {
  const context = await browser.newContext({ ...desktopSize });
  const page = await context.newPage();
  const line = () => page.locator('#status').textContent();
  const lit = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) return true;
    return false;
  });
  await page.goto(url);
  await menuShown(page);
  await page.locator('#screen').focus();
  await page.keyboard.press('7');
  report.check('fast: key 7 starts', await poll(async () => (await line()).startsWith('Ещё один пример'), 5000),
    await line());
  await graphicsShown(page);
  await page.waitForTimeout(1500);
  report.check('fast: key 7 black before', !(await lit()));
  await page.keyboard.down('Alt');
  await page.keyboard.down('F12');
  const held = Date.now();
  report.check('fast: "»" in the status line while Alt+F12 is held',
    await poll(async () => (await line()).startsWith('»'), 2000), await line());
  report.check('fast: the first text within 3 s', await poll(lit, 3000), `${Date.now() - held} ms`);
  await page.keyboard.up('F12');
  await page.keyboard.up('Alt');
  report.check('fast: the status as before once released',
    await poll(async () => (await line()).startsWith('Ещё один пример'), 2000), await line());
  await page.locator('#fast').click();
  report.check('fast: the button turns it on', await poll(async () => (await line()).startsWith('»'), 2000) &&
    (await page.locator('#fast').getAttribute('aria-pressed')) === 'true', await line());
  await page.locator('#fast').click();
  report.check('fast: and off again', await poll(async () => !(await line()).startsWith('»'), 2000), await line());
  await context.close();
}

async function captures(browser, url) {
  const context = await browser.newContext({ ...desktopSize, acceptDownloads: true });
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  const page = await context.newPage();

  // ?keys= at the moment the replay tool presses them: the same frame, pixel for pixel;
  // "Save picture" then gives that frame as a PNG.
  const keys = '1500:6';
  const frame3 = replayPicture([keys], 5600, 'frame3-replay.png');
  await page.goto(withQuery(url, 'keys', keys));
  const reached = await poll(() => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    if (canvas.width !== 640) return false;
    const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === 0xff && data[i + 1] === 0x55 && data[i + 2] === 0xff) return true;
    }
    return false;
  }), 9000, 20);
  const shown = await canvasPixels(page);
  // What the canvas shows at the moment the picture is handed over, to compare the PNG with.
  await page.evaluate(() => {
    const save = Module.glkShot;
    Module.glkShot = (...args) => {
      const canvas = document.getElementById('screen');
      window.__atShot = Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
      save(...args);
    };
  });
  const saved = await download(page, () => page.click('#save-picture'));
  const atShot = { width: 640, height: 480, data: await page.evaluate(() => window.__atShot) };
  const reference = frame3 && await decode(page, frame3, 'image/png');
  report.check(`?keys=${keys}: the canvas is the replay tool's frame 3, pixel for pixel`,
    reached && differing(shown, reference) === 0, `reached ${reached}, ${differing(shown, reference)} differ`);
  const picture = await decode(page, saved.bytes, 'image/png');
  report.check('Save picture at graphics: a dated PNG of 640x480, the frame shown',
    /^glimmerletterkite-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.png$/.test(saved.name) && differing(picture, atShot) === 0,
    `${saved.name} ${picture.width}x${picture.height} ${differing(picture, atShot)} differ`);

  // The help page: Ctrl+F5 saves it at 4:3, each dot as the replay tool draws it.
  await page.keyboard.press('x');
  await menuShown(page);
  await page.keyboard.press('h');
  await shows(page, 'Некоторые особенности программы:');
  const help = replayPicture(['500:h'], 2000, 'help-replay.png');
  const shot = await download(page, () => page.keyboard.press('Control+F5'));
  const shotPixels = await decode(page, shot.bytes, 'image/png');
  const helpReference = help && await decode(page, help, 'image/png');
  fs.writeFileSync(path.join(outDir, 'help-page.png'), shot.bytes);
  report.check('Ctrl+F5 at the text screen: a PNG of 1440x1080 with the replay tool\'s text screen',
    shotPixels.width === 1440 && shotPixels.height === 1080 && differing(textScreenOf(shotPixels), helpReference) === 0,
    `${shotPixels.width}x${shotPixels.height}, ${shotPixels.width === 1440 ? differing(textScreenOf(shotPixels), helpReference) : '-'} differ`);

  // Record: the help page, then the menu with its clock, as an animated GIF of VGA colours
  // whose delays add up to the time recorded.
  await page.click('#record');
  const startedAt = Date.now();
  await page.waitForTimeout(700);
  await page.keyboard.press('Escape');
  await menuShown(page);
  await page.waitForTimeout(2300);
  const gif = await download(page, () => page.click('#record'));
  const seconds = (Date.now() - startedAt) / 1000;
  const frames = gifFrames(gif.bytes);
  const total = frames ? frames.frames.reduce((a, b) => a + b, 0) / 100 : 0;
  report.check('Record: a dated, whole animated GIF of 16 colours, at least 3 pictures',
    /^glimmerletterkite-[\d-]+\.gif$/.test(gif.name) && frames && frames.ended && frames.globalColours === 16 &&
    frames.frames.length >= 3, JSON.stringify(frames));
  report.check('Record: the delays add up to the time recorded', Math.abs(total - seconds) < 0.4,
    `${total} s of ${seconds} s`);

  // Record video with sound: 3 s of the ready example with the sound on, a WebM file with
  // a VP8 or VP9 picture of 640x480 and an Opus sound, both throughout; the browser plays
  // it back at that size.
  await page.goto(url);
  await menuShown(page);
  await page.keyboard.press('0');
  await shows(page, 'Вкл');
  await page.keyboard.press('6');
  await graphicsShown(page);
  await page.click('#record-video');
  const videoStarted = Date.now();
  report.check('Record video: the button shows it records, the status line says so',
    (await page.locator('#record-video').getAttribute('aria-pressed')) === 'true' &&
    (await page.locator('#status').textContent()).startsWith('Recording video with sound'),
    await page.locator('#status').textContent());
  await page.waitForTimeout(3000);
  const video = await download(page, () => page.click('#record-video'));
  const videoSeconds = (Date.now() - videoStarted) / 1000;
  const tracks = webmTracks(video.bytes) || [];
  const picture_ = tracks.find((t) => t.type === 1);
  const sound = tracks.find((t) => t.type === 2);
  console.log(`video: ${video.name}, ${video.bytes.length} bytes, ${videoSeconds.toFixed(1)} s: ${JSON.stringify(tracks)}`);
  report.check('Record video: a dated WebM file with a VP8/VP9 track of 640x480 and an Opus track',
    /^glimmerletterkite-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.webm$/.test(video.name) && tracks.length === 2 &&
    picture_ && /^V_VP[89]$/.test(picture_.codec) && picture_.width === 640 && picture_.height === 480 &&
    sound && sound.codec === 'A_OPUS', JSON.stringify(tracks));
  // The canvas gives a picture whenever the program draws; the sound runs throughout.
  report.check('Record video: pictures as drawn, the sound past 2 s, neither past the time recorded',
    picture_ && sound && picture_.blocks >= 2 && sound.lastMs > 2000 &&
    picture_.lastMs < videoSeconds * 1000 + 500 && sound.lastMs < videoSeconds * 1000 + 500, JSON.stringify(tracks));
  report.check('Record video: the notice over the picture names the file',
    (await page.locator('#capture-notice').textContent()).includes(video.name) &&
    (await page.locator('#record-video').getAttribute('aria-pressed')) === 'false');
  // Played back by the browser: the picture's size, and the example's tones in the sound
  // (its loudest sample; silence is 0).
  const played = await page.evaluate(async (base64) => {
    const element = document.createElement('video');
    element.muted = true;
    element.src = `data:video/webm;base64,${base64}`;
    await new Promise((resolve, reject) => {
      element.onloadedmetadata = resolve;
      element.onerror = () => reject(new Error('the video did not load'));
    });
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const decoded = await new OfflineAudioContext(1, 48000, 48000).decodeAudioData(bytes.buffer);
    let peak = 0;
    for (const sample of decoded.getChannelData(0)) peak = Math.max(peak, Math.abs(sample));
    return { width: element.videoWidth, height: element.videoHeight, peak };
  }, video.bytes.toString('base64')).catch((error) => String(error));
  report.check('Record video: the browser plays the file back at 640x480, with the example\'s tones',
    played.width === 640 && played.height === 480 && played.peak > 0.05, JSON.stringify(played));

  // A browser without MediaRecorder: the video button says so, records nothing, and the
  // GIF records as before.
  const bare = await browser.newContext({ ...desktopSize, acceptDownloads: true });
  await bare.addInitScript(() => {
    delete window.MediaRecorder;
  });
  const barePage = await bare.newPage();
  await barePage.goto(url);
  await menuShown(barePage);
  let bareDownloads = 0;
  barePage.on('download', () => {
    bareDownloads += 1;
  });
  await barePage.click('#record-video');
  const bareStatus = await barePage.locator('#status').textContent();
  report.check('no MediaRecorder: the video button says the browser cannot record video, and records nothing',
    bareStatus.startsWith('This browser cannot record video') &&
    (await barePage.locator('#record-video').getAttribute('aria-pressed')) === 'false' &&
    (await barePage.locator('#record-video').getAttribute('title')).startsWith('This browser cannot'), bareStatus);
  await barePage.keyboard.press('Control+F7');
  await barePage.waitForTimeout(1000);
  const bareGif = await download(barePage, () => barePage.keyboard.press('Control+F7'));
  report.check('no MediaRecorder: Ctrl+F7 still records a GIF, and only it downloads',
    /\.gif$/.test(bareGif.name) && gifFrames(bareGif.bytes)?.ended && bareDownloads === 1, `${bareGif.name} ${bareDownloads}`);
  await bare.close();

  // Copy link: the keys typed so far, typed again by the link.
  await page.goto(url);
  await menuShown(page);
  const pressedZero = Date.now();
  await page.keyboard.press('0');
  await shows(page, 'Вкл');
  // A hold of Pause between them: the key that ends it (8, the saucer) is swallowed, and
  // the link has neither it nor the hold's time.
  const pausePressed = Date.now();
  await page.keyboard.press('Pause');
  await poll(async () => (await page.locator('#status').textContent()).startsWith('Пауза'), 2000);
  await page.waitForTimeout(1500);
  const held = Date.now() - pausePressed;
  await page.keyboard.press('8');
  await page.waitForTimeout(300);
  const between = Date.now() - pressedZero;
  await page.keyboard.press('e');
  await shows(page, 'Choose next:');
  await page.click('#copy-link');
  const link = await poll(() => page.evaluate(() => navigator.clipboard.readText().catch(() => '')), 2000);
  report.check('Copy link: a link with the keys typed, not the one that ended a pause',
    /[?&]keys=\d+%3A0(%2C|,)\d+%3Ae$/.test(link), link);
  const [first, second] = decodeURIComponent(link).match(/keys=(\d+):0,(\d+):e$/)?.slice(1).map(Number) ?? [0, 0];
  report.check('Copy link: the pause\'s time left out', second - first < between - held + 500,
    `${second - first} ms between the keys in the link, ${between} ms with a pause of ${held} ms`);
  // The link's page ends where this one did (sound switched on, then the English menu,
  // which starts with sound off), the clock's row aside.
  const screenNow = async (p) => (await mirror(p)).split('\n').filter((_, i) => i !== 23).join('\n');
  await page.waitForTimeout(1200);
  const ended = await screenNow(page);
  const again = await context.newPage();
  await again.goto(link);
  const last = Number(decodeURIComponent(link).match(/(\d+):e$/)[1]);
  await shows(again, 'Choose next:', last + 5000);
  await again.waitForTimeout(1200);
  const replayed = await screenNow(again);
  report.check('the copied link types them again: the same screen', replayed === ended, replayed);
  await again.goto(withQuery(url, 'keys', 'soon:8'));
  report.check('a link with keys that are no schedule says so',
    await poll(async () => (await again.locator('#status').textContent()).includes('not a time'), 3000),
    await again.locator('#status').textContent());
  await context.close();
}

// "Start again" many times over: the JS heap after garbage collection stays where it was,
// but for the code the engine compiles as more of the program gets hot (bounded by the
// program's size) and the console's copy of each end's line.
async function restarts(browser, url) {
  const context = await browser.newContext(desktopSize);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  await menuShown(page);
  // The heap's objects after garbage collection: bytes of code, and of everything else.
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    const chunks = [];
    const take = (event) => chunks.push(event.chunk);
    cdp.on('HeapProfiler.addHeapSnapshotChunk', take);
    await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
    cdp.off('HeapProfiler.addHeapSnapshotChunk', take);
    const { snapshot, nodes, strings } = JSON.parse(chunks.join(''));
    const fields = snapshot.meta.node_fields;
    const types = snapshot.meta.node_types[0];
    const [typeAt, nameAt, sizeAt] = ['type', 'name', 'self_size'].map((f) => fields.indexOf(f));
    const sizes = { code: 0, other: 0 };
    for (let i = 0; i < nodes.length; i += fields.length) {
      const type = types[nodes[i + typeAt]];
      const compiled = type === 'code' || strings[nodes[i + nameAt]].includes('WasmNativeModule');
      sizes[compiled ? 'code' : 'other'] += nodes[i + sizeAt];
    }
    return sizes;
  };
  // Ctrl-Break ends the program, "Start again" starts it: `count` whole runs, each to its
  // menu, driven from inside the page so that nothing of the test's stays in its heap.
  const cycles = (count) => page.evaluate(async (count) => {
    const started = Module.onProgramStart;
    for (let i = 0; i < count; i += 1) {
      await new Promise((resolve) => {
        Module.onProgramStart = () => {
          started();
          resolve();
        };
        const kinds = Module.glkInputKinds;
        Module.glkInput.push({ kind: kinds.key, key: 'Cancel', code: 'Pause' }, { kind: kinds.restart });
        if (Module.glkWake) Module.glkWake();
      });
      while (!document.getElementById('screen-text').textContent.includes('v2001')) {
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
    }
    Module.onProgramStart = started;
  }, count);
  // A leak grows the heap in both halves of the 30 restarts; the engine's own one-time
  // allocations (some kilobytes, at a moment of its choosing) grow one half only: a 11 KB one
  // once read as 377 bytes a restart.
  await cycles(10);
  const at10 = await heap();
  await cycles(15);
  const at25 = await heap();
  await cycles(15);
  const at40 = await heap();
  const halves = [(at25.other - at10.other) / 15, (at40.other - at25.other) / 15];
  const perCycle = Math.min(...halves);
  console.log(`JS heap after GC, 10, 25 and 40 restarts: code ${at10.code}, ${at25.code} and ${at40.code} bytes, ` +
    `the rest ${at10.other}, ${at25.other} and ${at40.other} bytes ` +
    `(${halves.map((b) => b.toFixed(0)).join(' and ')} bytes a restart)`);
  report.check('40 restarts: the JS heap but compiled code grows less than 128 bytes a restart in either half',
    perCycle < 128, `${halves}`);
  report.check('...and the program still runs', await menuShown(page));
  await context.close();
}

// The page in Russian: a link's keys refused in Russian, its reason too, whatever it is
// (no schedule, a moment out of range, more than the page takes); every sentence with
// Cyrillic and no run of English words. The page's picture with its Russian controls.
async function russianPage(browser, url) {
  const context = await browser.newContext({ ...desktopSize, locale: 'ru-RU' });
  const page = await context.newPage();
  const status = () => page.locator('#status').textContent();
  const russianOnly = (text) => /[А-Яа-яЁё]/.test(text) && !/[A-Za-z]{2,} [a-z]{2,}/.test(text);
  const links = [
    ['soon:8', 'не время в миллисекундах'],
    ['99999999999:x', 'не больше 86400000\u00a0мс'],
    ['0:{bogus}', 'не байт клавиши'],
    ['x'.repeat(70 * 1024), 'длиннее 64\u00a0КБ'],
  ];
  // A link longer than any web server takes in its request line: the one-file page, from
  // a disk, gets it whole.
  const oneFileUrl = `file://${path.join(pageDir, 'glimmerletterkite.html')}?lang=ru`;
  for (const [keys, reason] of links) {
    await page.goto(withQuery(keys.length > 8192 ? oneFileUrl : url, 'keys', keys));
    const said = await poll(async () => (await status()).startsWith('Клавиши из ссылки не набраны'), 5000);
    const text = await status();
    report.check(`ru: a link with "${keys.slice(0, 16)}" refused in Russian: ${text.slice(0, 120)}`,
      said && text.includes(reason) && russianOnly(text), text);
  }
  await page.goto(url);
  await menuShown(page);
  const controls = await page.locator('#controls').textContent().catch(() => '');
  report.check('ru: the controls in Russian', /Без звука/.test(controls) || /Без звука/.test(await page.content()));
  await page.screenshot({ path: path.join(outDir, 'page-menu-ru.png') });
  await context.close();
}

const server = await servePage(pageDir);
let browser;
try {
  browser = await launchChromium();
  await oneFile(browser);
  await troubles(browser);
  await offline();
  await accessible(browser, `${server.url}?offline=0`);
  await layouts(browser, `${server.url}?offline=0`);
  await captures(browser, `${server.url}?offline=0`);
  await statusAndPause(browser, `${server.url}?offline=0`);
  await fastForward(browser, `${server.url}?offline=0`);
  await restarts(browser, `${server.url}?offline=0`);
  await russianPage(browser, `${server.url}?offline=0&lang=ru`);
} catch (error) {
  report.check('the page test ran to its end', false, error.stack || String(error));
} finally {
  if (browser) await browser.close();
  await server.stop();
}
process.exit(report.finish());
