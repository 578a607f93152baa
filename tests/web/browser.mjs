// What the browser tests and the measurements share: the page served on the loopback
// address, the system's chromium started headless through Playwright, a small report, and
// what the tests read of the page and compare it with. What reads the page does it through
// `page.evaluate` alone, which Playwright and Puppeteer take alike.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
  '.mp4': 'video/mp4',
  '.webm': 'video/webm',
};

// Serves the files of `dir` on 127.0.0.1 at a free port (`port` asks for one); resolves to
// the page's URL and a function that stops the server. Nothing outside `dir` is served,
// nor the files named in `missing`; a file named in `replaced` is served with the bytes it
// maps to instead (a file damaged on its way, served with HTTP 200 all the same).
export async function servePage(dir, { missing = [], replaced = {}, port = 0 } = {}) {
  const root = fs.realpathSync(dir);
  const server = http.createServer((request, response) => {
    let file;
    try {
      const { pathname } = new URL(request.url, 'http://127.0.0.1');
      file = path.resolve(root, '.' + decodeURIComponent(pathname));
      if (pathname.endsWith('/')) file = path.join(file, 'index.html');
    } catch {
      file = null;
    }
    if (!file || !file.startsWith(root + path.sep) || missing.includes(path.basename(file))) {
      response.writeHead(404).end();
      return;
    }
    const name = path.basename(file);
    const read = Object.hasOwn(replaced, name) ?
      (done) => done(null, replaced[name]) : (done) => fs.readFile(file, done);
    read((error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const type = kTypes[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(data);
    });
  });
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    port: server.address().port,
    // Stops at once, kept-alive connections too, so that the page sees no server.
    stop: () => new Promise((resolve) => {
      server.close(resolve);
      for (const socket of sockets) socket.destroy();
    }),
  };
}

// The chromium to drive: the one named by GLK_CHROMIUM, else the first of the usual names
// on PATH. Playwright never brings a browser of its own here.
export function findChromium() {
  const named = process.env.GLK_CHROMIUM;
  if (named) return fs.existsSync(named) ? named : null;
  const names = ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable'];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Starts chromium headless with a fresh profile (Playwright makes one for every launch, or
// it is `userDataDir`) and without the background traffic that a closed network refuses.
export async function launchChromium(userDataDir = null) {
  let playwright;
  try {
    playwright = await import('playwright-core');
  } catch {
    throw new Error('playwright-core is missing: run "npm ci" in tests/web');
  }
  const executablePath = findChromium();
  if (!executablePath) {
    throw new Error('no chromium found on PATH (or set GLK_CHROMIUM to its path)');
  }
  const options = {
    executablePath,
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  };
  // A profile on disk, as a visitor's is (a page can only be installed from one); gives a
  // context rather than a browser.
  if (userDataDir) {
    return playwright.chromium.launchPersistentContext(userDataDir, {
      ...options, viewport: { width: 960, height: 760 },
    });
  }
  return playwright.chromium.launch(options);
}

// A list of named checks, printed as they go, with a closing "N passed, N failed" line.
export class Report {
  constructor() {
    this.passed = 0;
    this.failed = 0;
  }
  check(name, ok, detail = '') {
    if (ok) {
      this.passed += 1;
      console.log(`ok: ${name}`);
    } else {
      this.failed += 1;
      console.log(`FAIL: ${name}${detail ? ` (${detail})` : ''}`);
    }
    return ok;
  }
  finish() {
    console.log(`${this.passed} passed, ${this.failed} failed`);
    return this.failed === 0 ? 0 : 1;
  }
}

// Polls `probe` until it gives something truthy or `ms` pass; gives its last answer.
export async function poll(probe, ms, every = 50) {
  const end = Date.now() + ms;
  for (;;) {
    const answer = await probe();
    if (answer || Date.now() >= end) return answer;
    await new Promise((resolve) => setTimeout(resolve, every));
  }
}

// What the page shows of the text screen, as it mirrors it for screen readers: its rows as
// text (with Playwright's page or Puppeteer's alike).
export const screenRows = async (page) =>
  (await page.evaluate(() => document.getElementById('screen-text').textContent)).split('\n');
export const rowHas = async (page, row, text) => ((await screenRows(page))[row - 1] || '').includes(text);
export const waitForRow = (page, row, text, ms = 5000) => poll(() => rowHas(page, row, text), ms);
// The menu: its title on row 1.
export const menuShown = (page, ms = 5000) => waitForRow(page, 1, 'Glimmerletterkite v2001.10', ms);

// The text screen's cells on the 720x400 canvas: `count` cells from (column, row).
export const cells = (column, row, count = 1) => [(column - 1) * 9, (row - 1) * 16, count * 9, 16];

// The canvas's size and the colours in a part of it.
export function canvasColours(page, [x, y, w, h]) {
  return page.evaluate(([x, y, w, h]) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(x, y, w, h).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4) {
      seen.add('#' + [data[i], data[i + 1], data[i + 2]]
        .map((v) => v.toString(16).padStart(2, '0')).join(''));
    }
    return { width: canvas.width, height: canvas.height, colours: [...seen] };
  }, [x, y, w, h]);
}

// The pixels (RGBA) of the canvas, or of a picture file drawn by the page's browser, with
// their size; with `colour` ([r, g, b]) null unless the 640x480 picture holds that colour.
// They travel as base64, which both protocols carry in milliseconds where an array of a
// picture's numbers takes seconds over WebDriver BiDi.
async function pixels(page, { picture = null, colour = null } = {}) {
  const answer = await page.evaluate(async ([picture, colour]) => {
    let canvas = document.getElementById('screen');
    if (picture) {
      const image = new Image();
      image.src = `data:${picture.type};base64,${picture.base64}`;
      await image.decode();
      canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      canvas.getContext('2d').drawImage(image, 0, 0);
    }
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    if (colour) {
      let found = false;
      for (let i = 0; i < data.length && !found; i += 4) {
        found = data[i] === colour[0] && data[i + 1] === colour[1] && data[i + 2] === colour[2];
      }
      if (!found || canvas.width !== 640) return null;
    }
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  }, [picture, colour]);
  return answer && { width: answer.width, height: answer.height, data: Buffer.from(answer.base64, 'base64') };
}

// The whole canvas: its size and its pixels.
export const canvasPixels = (page) => pixels(page);

// The 640x480 picture shown if it holds `colour` ([r, g, b]), else null.
export const pictureWithColour = (page, colour) => pixels(page, { colour });

// The pixels of a picture file (PNG, GIF ...), decoded by the page's browser.
export const decodePicture = (page, bytes, type) =>
  pixels(page, { picture: { base64: bytes.toString('base64'), type } });

// How many pixels of `a` differ from `b` in colour (sizes must match); -1 for other sizes.
export function differing(a, b) {
  if (!a || !b || a.width !== b.width || a.height !== b.height) return -1;
  let count = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) count += 1;
  }
  return count;
}

// The replay tool's picture (PNG bytes) of what is shown at `at` ms after `keys` (its
// --keys form), run from `runDir` and written into `outDir` as `name`; null without it.
export function replayPicture(runDir, outDir, keys, at, name) {
  const file = path.join(outDir, name);
  fs.rmSync(file, { force: true });
  spawnSync(path.join(runDir, 'glimmerletterkite-replay'),
    [...keys.flatMap((k) => ['--keys', k]), '--png', `${at}:${file}`, '--until', String(at + 100)],
    { cwd: runDir, stdio: 'ignore' });
  return fs.existsSync(file) ? fs.readFileSync(file) : null;
}
