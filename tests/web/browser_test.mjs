// The page for real: Debian's chromium, headless, driven by Playwright, on a desktop-sized
// and on a phone-sized viewport. Checks what the canvas shows, what typed keys become,
// what the speaker plays (through a watched AudioContext), the end of the program with
// "Start again", and the touch keys.
//
// Usage: node browser_test.mjs PAGE_DIR RUN_DIR OUT_DIR
//   PAGE_DIR  the web build (index.html, glimmerletterkite.js ...); missing: skipped (77)
//   RUN_DIR   a native build's run directory, whose replay tool draws the reference frame
//   OUT_DIR   where the screenshots go
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
  canvasColours, cells, launchChromium, menuShown, poll, Report, rowHas, screenRows, servePage, waitForRow,
} from './browser.mjs';

const [pageDir, runDir, outDir] = process.argv.slice(2);
if (!pageDir || !runDir || !outDir) {
  console.error('usage: node browser_test.mjs PAGE_DIR RUN_DIR OUT_DIR');
  process.exit(2);
}
if (!fs.existsSync(path.join(pageDir, 'glimmerletterkite.js'))) {
  console.log(`skipped: no web build in ${pageDir} (./build.sh web or ./build.sh test makes it)`);
  process.exit(77);
}
fs.mkdirSync(outDir, { recursive: true });

const report = new Report();
const kGreen = '#55ff55';
const kMagenta = '#ff55ff';

const graphicsShown = (page, ms = 5000) =>
  poll(async () => (await canvasColours(page, [0, 0, 1, 1])).width === 640, ms);
const restartShown = (page, ms = 5000) => poll(() => page.locator('#restart').isVisible(), ms);

// Records every oscillator the page starts and every gain ramp it schedules.
function watchAudio() {
  window.__tones = [];
  window.__ramps = [];
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    createOscillator() {
      const oscillator = super.createOscillator();
      const tone = { type: null, hz: null, startedAt: null, stoppedAt: null };
      window.__tones.push(tone);
      const start = oscillator.start.bind(oscillator);
      const stop = oscillator.stop.bind(oscillator);
      oscillator.start = (when) => {
        Object.assign(tone, { type: oscillator.type, hz: oscillator.frequency.value });
        tone.startedAt = performance.now();
        start(when);
      };
      oscillator.stop = (when) => {
        tone.stoppedAt = performance.now();
        stop(when);
      };
      return oscillator;
    }
    createGain() {
      const node = super.createGain();
      const ramp = node.gain.linearRampToValueAtTime.bind(node.gain);
      node.gain.linearRampToValueAtTime = (value, time) => {
        window.__ramps.push({ value, seconds: time - this.currentTime });
        return ramp(value, time);
      };
      return node;
    }
  };
}

// The reference for frame 3 of the ready example, from the replay tool on the virtual host.
function referenceFrame3() {
  const file = path.resolve(outDir, 'welcome-frame3-replay.png');
  fs.rmSync(file, { force: true });
  spawnSync(path.resolve(runDir, 'glimmerletterkite-replay'),
    ['--keys', '1500:6', '--png', `5600:${file}`, '--until', '5700'],
    { cwd: runDir, stdio: 'ignore' });
  return fs.existsSync(file) ? fs.readFileSync(file).toString('base64') : null;
}

async function desktop(browser, url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  await context.addInitScript(watchAudio);
  const page = await context.newPage();
  const consoleLines = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => report.check('no page error', false, String(error)));
  const cdp = await context.newCDPSession(page);

  await page.goto(url);
  report.check('the menu comes up', await menuShown(page));
  // The menu's pixels: the title light green on row 1, the menu light magenta, the clock.
  const first = await poll(async () => (await screenRows(page))[23].trim(), 3000);
  const title = await canvasColours(page, cells(31, 1, 27));
  report.check('text screen at 720x400', title.width === 720 && title.height === 400,
    `${title.width}x${title.height}`);
  report.check('title light green on row 1', title.colours.includes(kGreen), title.colours);
  for (const row of [7, 9, 15, 21]) {
    const line = await canvasColours(page, cells(19, row, 30));
    report.check(`row ${row} light magenta`, line.colours.includes(kMagenta), line.colours);
  }
  const clock = await canvasColours(page, cells(67, 24, 9));
  report.check('clock light green on row 24', clock.colours.includes(kGreen), clock.colours);
  const later = await poll(async () => {
    const now = (await screenRows(page))[23].trim();
    return now !== first ? now : null;
  }, 2500);
  report.check('the clock ticks', Boolean(first) && Boolean(later), `${first} then ${later}`);
  await page.screenshot({ path: path.join(outDir, 'page-menu.png') });

  // The picture at 4:3, drawn sharp.
  const box = await page.locator('#screen').boundingBox();
  const rendering = await page.locator('#screen').evaluate((e) => getComputedStyle(e).imageRendering);
  report.check('picture shown at 4:3', Math.abs(box.width * 3 - box.height * 4) < 4,
    `${box.width}x${box.height}`);
  report.check('picture scaled sharp', rendering === 'pixelated', rendering);

  // The cursor blinks over the canvas where the program left it: after the clock, at
  // column 1 of row 25.
  const cursorAt = () => page.locator('#cursor').evaluate((e) => ({
    shown: !e.hidden, left: e.style.left, top: e.style.top,
  }));
  const where = await cursorAt();
  report.check('cursor under column 1 of row 25', where.shown && where.left === '0%' && where.top === '99.25%',
    JSON.stringify(where));
  // The cursor is an animated image the compositor plays: two frames, on in the cell's
  // colour and off, each for half of the VGA's cycle of 16000/70.086 ms; no endless
  // animation. Screenshots of it over a second catch it both on and off.
  const blink = await page.evaluate(async () => {
    const cursor = document.getElementById('cursor');
    while (!cursor.src) await new Promise((resolve) => setTimeout(resolve, 20));
    const bytes = new Uint8Array(await (await fetch(cursor.src)).arrayBuffer());
    const view = new DataView(bytes.buffer);
    const frames = [];
    for (let pos = 8; pos < bytes.length;) {
      const length = view.getUint32(pos);
      const type = String.fromCharCode(...bytes.subarray(pos + 4, pos + 8));
      if (type === 'fcTL') frames.push(view.getUint16(pos + 28) / view.getUint16(pos + 30) * 1000);
      pos += length + 12;
    }
    return { frames, animations: cursor.getAnimations().length };
  });
  const cursorBox = await page.locator('#cursor').boundingBox();
  const seen = new Set();
  for (let i = 0; i < 16 && seen.size < 2; i += 1) {
    const shot = await page.screenshot({ clip: { x: cursorBox.x, y: cursorBox.y, width: Math.max(1, cursorBox.width), height: Math.max(1, cursorBox.height) } });
    seen.add(shot.toString('base64'));
    await page.waitForTimeout(37);
  }
  report.check('cursor blinks at the VGA rate, by the compositor, with no endless animation',
    blink.frames.length === 2 && blink.frames.every((ms) => Math.abs(ms - 8000 / 70.086) < 0.01) &&
    blink.animations === 0 && seen.size === 2, `${JSON.stringify(blink)}, ${seen.size} looks`);

  // At rest at the menu the page sleeps between the clock's ticks and the cursor's blinks.
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const m0 = await metric();
  await page.waitForTimeout(4000);
  const m1 = await metric();
  const busy = (m1.TaskDuration - m0.TaskDuration) / (m1.Timestamp - m0.Timestamp);
  console.log(`main thread busy at the menu: ${(busy * 100).toFixed(2)}% of 4 s`);
  report.check('the page sleeps at the menu (under 10% of a core)', busy < 0.1);

  // Shortcuts the program never uses stay the browser's; its own keys do not.
  await page.evaluate(() => {
    window.__prevented = {};
    window.addEventListener('keydown', (e) => {
      window.__prevented[e.key] = e.defaultPrevented;
    });
  });
  await page.keyboard.press('Control+KeyC');
  await page.keyboard.press('F12');
  const prevented = await page.evaluate(() => window.__prevented);
  report.check('Ctrl+C and F12 left to the browser', prevented.c === false && prevented.F12 === false,
    JSON.stringify(prevented));

  // Key 6 with sound on: "Welcome" in gothic, first shown in light magenta in frame 3 with
  // its top-left corner at (6, 6), exactly as the virtual host draws it; every frame
  // starts with a 1000 Hz square wave faded in over 2 ms.
  await page.keyboard.press('0');
  report.check('key 0 switches sound on', await waitForRow(page, 9, 'Вкл'));
  await page.keyboard.press('6');
  report.check('key 6 opens graphics at 640x480', await graphicsShown(page));
  report.check('no cursor over graphics', !(await cursorAt()).shown);
  await page.waitForFunction(() => {
    const canvas = document.getElementById('screen');
    if (canvas.width !== 640) return false;
    const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === 0xff && data[i + 1] === 0x55 && data[i + 2] === 0xff) {
        window.__frame3 = Array.from(data);
        return true;
      }
    }
    return false;
  }, null, { polling: 20, timeout: 8000 });
  const frame = await page.evaluate(async (reference) => {
    const data = window.__frame3;
    let left = 640, top = 480, right = -1;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4) {
      const colour = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      seen.add(colour);
      if (colour !== 0) {
        const x = (i / 4) % 640, y = Math.floor(i / 4 / 640);
        left = Math.min(left, x);
        top = Math.min(top, y);
        right = Math.max(right, x);
      }
    }
    let differing = null;
    if (reference) {
      const image = new Image();
      image.src = `data:image/png;base64,${reference}`;
      await image.decode();
      const scratch = document.createElement('canvas');
      scratch.width = image.width;
      scratch.height = image.height;
      const context = scratch.getContext('2d');
      context.drawImage(image, 0, 0);
      const want = context.getImageData(0, 0, image.width, image.height).data;
      differing = image.width === 640 && image.height === 480 ? 0 : -1;
      for (let i = 0; differing >= 0 && i < want.length; i += 4) {
        if (want[i] !== data[i] || want[i + 1] !== data[i + 1] || want[i + 2] !== data[i + 2]) {
          differing += 1;
        }
      }
    }
    return { left, top, width: right - left, colours: [...seen].map((c) => c.toString(16)), differing };
  }, referenceFrame3());
  report.check('frame 3: only black and light magenta',
    frame.colours.length === 2 && frame.colours.includes('ff55ff'), frame.colours);
  report.check('frame 3: Welcome with its top-left at (6, 6), wide as gothic at size 8',
    frame.left >= 6 && frame.left <= 12 && frame.top >= 6 && frame.top <= 20 && frame.width > 250,
    `left ${frame.left} top ${frame.top} width ${frame.width}`);
  report.check('frame 3 is the virtual host\'s frame 3, pixel for pixel', frame.differing === 0,
    frame.differing === null ? 'no reference from the replay tool' : `${frame.differing} differ`);
  await page.screenshot({ path: path.join(outDir, 'page-welcome.png') });

  const tones = await page.evaluate(() => window.__tones);
  const ramps = await page.evaluate(() => window.__ramps);
  report.check('a 1000 Hz square wave starts', tones.some((t) => t.hz === 1000 && t.type === 'square'),
    JSON.stringify(tones));
  report.check('frames 1 to 3 each start a tone, each stopped before the next',
    tones.length >= 3 && tones.slice(0, 2).every((t, i) => t.stoppedAt && t.stoppedAt < tones[i + 1].startedAt),
    JSON.stringify(tones));
  report.check('tones fade in and out over 2 ms',
    ramps.some((r) => r.value === 0.25 && r.seconds > 0 && r.seconds <= 0.0025) &&
    ramps.some((r) => r.value === 0 && r.seconds > 0 && r.seconds <= 0.0025), JSON.stringify(ramps));

  // The mute control silences the page; the program goes on sounding its tones.
  await page.click('#mute');
  const muted = await page.evaluate(() => window.__tones.length);
  await page.waitForTimeout(1700);
  report.check('muted: no new tone for a whole frame', (await page.evaluate(() => window.__tones.length)) === muted);
  await page.click('#mute');
  report.check('unmuted: the tones come back',
    await poll(async () => (await page.evaluate(() => window.__tones.length)) > muted, 3000));

  // A key ends the animation; the menu comes back with sound on.
  await page.keyboard.press('x');
  report.check('a key brings the menu back', await menuShown(page));
  await page.keyboard.press('0');
  report.check('key 0 switches sound off', await waitForRow(page, 9, 'Выкл'));

  // Cyrillic from a Russian layout: key events whose `key` is Cyrillic (with the codes of
  // the keys they are on) become the code page 866 letters of the word.
  await page.keyboard.press('1');
  report.check('key 1 asks for a word', await waitForRow(page, 12, 'Введите слово для вывода:'));
  const afterPrompt = await cursorAt();
  report.check('cursor after the prompt (column 51, row 12)',
    afterPrompt.left === '62.5%' && afterPrompt.top === '47.25%', JSON.stringify(afterPrompt));
  const russian = [['П', 'KeyG', 71, 8], ['р', 'KeyH', 72, 0], ['и', 'KeyB', 66, 0],
    ['в', 'KeyD', 68, 0], ['е', 'KeyT', 84, 0], ['т', 'KeyN', 78, 0]];
  for (const [key, code, windowsVirtualKeyCode, modifiers] of russian) {
    const event = { key, code, windowsVirtualKeyCode, modifiers };
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, ...event });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  }
  report.check('Cyrillic keys arrive as code page 866 letters',
    await waitForRow(page, 12, 'Введите слово для вывода: Привет'), (await screenRows(page))[11]);
  await page.keyboard.press('Escape');
  report.check('Esc leaves the word entry', await menuShown(page));

  // Q then Y: the program ends with 0, its last screen stays, and it can start again.
  await page.keyboard.press('q');
  report.check('Q asks whether to exit', await waitForRow(page, 13, 'Выходите (Yes/No) ?'));
  await page.keyboard.press('y');
  report.check('Y ends the program: "Start again" shown', await restartShown(page));
  report.check('the last screen stays', await rowHas(page, 13, 'Выходите (Yes/No) ?'));
  report.check('exit code 0 in the console',
    consoleLines.includes('Glimmerletterkite ended with exit code 0'), consoleLines);
  report.check('the page says how it ended',
    (await page.locator('#status').textContent()).includes('exit code 0'));
  await page.click('#restart');
  report.check('"Start again" starts the program afresh', await menuShown(page));
  report.check('"Start again" goes away', !(await page.locator('#restart').isVisible()));
  report.check('...with sound off again', await waitForRow(page, 9, 'Выкл'));

  // Ctrl+Pause is Ctrl-Break: the program ends with 255.
  await page.keyboard.press('Control+Pause');
  report.check('Ctrl+Pause ends the program', await restartShown(page));
  report.check('exit code 255 in the console',
    consoleLines.includes('Glimmerletterkite ended with exit code 255'), consoleLines);
  await context.close();
}

async function phone(browser, url) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => report.check('no page error on the phone', false, String(error)));
  await page.goto(url);
  report.check('phone: the menu comes up', await menuShown(page));
  report.check('phone: touch keys shown on a touch screen', await page.locator('#touch-keys').isVisible());
  const picture = await page.locator('#screen').boundingBox();
  const strip = await page.locator('#touch-keys').boundingBox();
  report.check('phone: the picture fills the width at 4:3',
    Math.abs(picture.width - 390) < 1 && Math.abs(picture.height - 292.5) < 1,
    `${picture.width}x${picture.height}`);
  report.check('phone: the keys under the picture, all on the screen',
    strip.y >= picture.y + picture.height - 1 && strip.y + strip.height <= 844, JSON.stringify(strip));

  const tap = (key) => page.tap(`#touch-keys button[data-key="${key}"]`);
  await tap('0');
  report.check('phone: key 0', await waitForRow(page, 9, 'Вкл'));
  await tap('0');
  report.check('phone: key 0 again', await waitForRow(page, 9, 'Выкл'));
  await tap('E');
  report.check('phone: key E', await waitForRow(page, 7, 'Choose next:'));
  await tap('R');
  report.check('phone: key R', await waitForRow(page, 7, 'Сделайте выбор:'));
  await tap('H');
  report.check('phone: key H', await waitForRow(page, 1, 'Некоторые особенности программы:'));
  await tap('Escape');
  report.check('phone: key Esc', await menuShown(page));
  await tap('H');
  await waitForRow(page, 1, 'Некоторые особенности программы:');
  await tap(' ');
  report.check('phone: Space on the help page starts the hidden demo', await graphicsShown(page));
  await tap('9');
  report.check('phone: key 9 ends it', await menuShown(page, 8000));
  await tap('Backspace');
  report.check('phone: Backspace is a key the menu refuses', await waitForRow(page, 12, 'Ошибка ввода'));
  await tap('5');
  report.check('phone: key 5 after the error screen', await menuShown(page));
  await tap('1');
  report.check('phone: key 1', await waitForRow(page, 12, 'Введите слово для вывода:'));
  // The phone's own keyboard types into the field, in any layout.
  await page.locator('#type-field').fill('Мир');
  report.check('phone: a word typed into the field',
    await waitForRow(page, 12, 'Введите слово для вывода: Мир'), (await screenRows(page))[11]);
  await page.screenshot({ path: path.join(outDir, 'page-phone.png') });
  await tap('Enter');
  report.check('phone: Enter shows the word', await graphicsShown(page));
  await tap('N');
  report.check('phone: any key ends the screen', await menuShown(page));
  await tap('Q');
  report.check('phone: key Q', await waitForRow(page, 13, 'Выходите (Yes/No) ?'));
  await tap('Y');
  report.check('phone: key Y ends the program', await restartShown(page));
  await page.tap('#restart');
  report.check('phone: "Start again"', await menuShown(page));
  await context.close();
}

async function onRequest(browser, url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const page = await context.newPage();
  await page.goto(url);
  report.check('desktop: no touch keys unless asked', !(await page.locator('#touch-keys').isVisible()));
  await page.goto(`${url}?touch`);
  report.check('desktop: touch keys with ?touch', await page.locator('#touch-keys').isVisible());
  await context.close();
}

const server = await servePage(pageDir);
let browser;
try {
  browser = await launchChromium();
  await desktop(browser, server.url);
  await phone(browser, server.url);
  await onRequest(browser, server.url);
} catch (error) {
  report.check('the browser test ran to its end', false, error.stack || String(error));
} finally {
  if (browser) await browser.close();
  await server.stop();
}
process.exit(report.finish());
