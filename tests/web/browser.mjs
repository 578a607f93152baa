// What the browser test and the measurements share: the page served on the loopback
// address, the system's chromium started headless through Playwright, and a small report.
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
