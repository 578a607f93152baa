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
  '.txt': 'text/plain; charset=utf-8',
};

// Serves the files of `dir` on 127.0.0.1 at a free port; resolves to the page's URL and
// a function that stops the server. Nothing outside `dir` is served.
export async function servePage(dir) {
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
    if (!file || !file.startsWith(root + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const type = kTypes[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store' }).end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((resolve) => server.close(resolve)),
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

// Starts chromium headless with a fresh profile (Playwright makes one for every launch)
// and without the background traffic that a closed network refuses.
export async function launchChromium() {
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
  return playwright.chromium.launch({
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
  });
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
