// The web build's figures, as the README states them: the size of all its files
// gzip-compressed, the time from the page's load event to the menu on the screen, and how
// busy the page's main thread is while the program waits at the menu (Chrome's own
// performance metrics), each the median of several fresh page loads, beside a page that
// only blinks and ticks as the menu does (made here); then the one-file page's size and its
// time to the menu from file://, and all of chromium's processes at the menu side by side
// with a blank page (tests/web/idle.mjs).
//
// Usage: node measure.mjs PAGE_DIR [RUNS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchChromium, servePage } from './browser.mjs';
import { idleSideBySide } from './idle.mjs';

const [pageDir, runsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node measure.mjs PAGE_DIR [RUNS]');
  process.exit(2);
}
const runs = Number(runsArg || 5);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

let total = 0;
const oneFile = 'glimmerletterkite.html';
for (const name of fs.readdirSync(pageDir).sort().filter((n) => n !== oneFile && n !== 'sw.js')) {
  const data = fs.readFileSync(path.join(pageDir, name));
  const packed = zlib.gzipSync(data, { level: 9 }).length;
  total += packed;
  console.log(`${name.padEnd(26)} ${String(data.length).padStart(8)} bytes, ${String(packed).padStart(7)} gzip`);
}
console.log(`all files: ${total} bytes gzip-compressed (${(total / 1024).toFixed(1)} KiB)`);

// The cheapest page that looks the same at rest: a canvas of the text screen's size whose
// clock's cells change once a second, the page's own blinking cursor image over it, and a
// row of hidden text that changes with the clock, as the screen readers' mirror does.
function referencePage(cursorPng) {
  return `<!doctype html><html lang="en"><meta charset="utf-8"><title>Blinks and ticks</title>
<style>html, body { margin: 0; background: #000; } #box { position: relative; width: 720px; }
canvas { display: block; width: 100%; image-rendering: pixelated; }
img { position: absolute; left: 0; top: 3.25%; width: 1.25%; height: 0.5%; }
div.hidden { position: absolute; width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); white-space: pre; }</style>
<div id="box"><canvas id="screen" width="720" height="400"></canvas>
<img alt="" src="data:image/png;base64,${cursorPng}"></div><div class="hidden" id="row"></div>
<script>
const context = document.getElementById('screen').getContext('2d', { alpha: false });
const cells = context.createImageData(36, 16);
const row = document.getElementById('row');
function tick() {
  const now = new Date();
  for (let i = 0; i < cells.data.length; i += 4) {
    cells.data[i] = (now.getSeconds() * 4 + i) & 255;
    cells.data[i + 3] = 255;
  }
  context.putImageData(cells, 648, 368);
  row.textContent = now.toTimeString();
  setTimeout(tick, 1000 - now.getMilliseconds());
}
tick();
</script></html>`;
}

// How busy the page's main thread is over 10 s at rest (Chrome's own metrics): all its
// tasks, and script alone, as shares of a core.
async function mainThreadAtRest(cdp) {
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const m0 = await metric();
  await new Promise((resolve) => setTimeout(resolve, 10000));
  const m1 = await metric();
  const seconds = m1.Timestamp - m0.Timestamp;
  return { busy: (m1.TaskDuration - m0.TaskDuration) / seconds,
    script: (m1.ScriptDuration - m0.ScriptDuration) / seconds };
}

const server = await servePage(pageDir);
const referenceDir = fs.mkdtempSync(path.join(os.tmpdir(), 'glk-reference-'));
const reference = await servePage(referenceDir);
const browser = await launchChromium();
const starts = [];
const busy = [];
const script = [];
const referenceBusy = [];
try {
  for (let run = 0; run < runs; run += 1) {
    const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await page.goto(server.url);
    // The menu is the program's first picture; it is on the screen at the next frame.
    const start = await page.evaluate(async () => {
      const shown = () => performance.getEntriesByName('glk-first-picture').length > 0;
      while (!shown()) await new Promise((resolve) => setTimeout(resolve, 5));
      const painted = performance.getEntriesByName('glk-first-picture')[0].startTime;
      const onScreen = await new Promise((resolve) => requestAnimationFrame(() => resolve(painted)));
      const load = performance.getEntriesByType('navigation')[0].loadEventStart;
      return onScreen - load;
    });
    starts.push(start);
    await page.waitForTimeout(1500);
    const atMenu = await mainThreadAtRest(cdp);
    busy.push(atMenu.busy);
    script.push(atMenu.script);
    if (run === 0) {
      // The page's own cursor image, for the reference page.
      const png = await page.evaluate(async () => {
        const bytes = new Uint8Array(await (await fetch(document.getElementById('cursor').src)).arrayBuffer());
        return btoa(String.fromCharCode(...bytes));
      });
      fs.writeFileSync(path.join(referenceDir, 'index.html'), referencePage(png));
    }
    await context.close();

    const referenceContext = await browser.newContext({ viewport: { width: 960, height: 760 } });
    const referenceTab = await referenceContext.newPage();
    const referenceCdp = await referenceContext.newCDPSession(referenceTab);
    await referenceTab.goto(reference.url);
    await referenceTab.waitForTimeout(1500);
    referenceBusy.push((await mainThreadAtRest(referenceCdp)).busy);
    await referenceContext.close();
    console.log(`run ${run + 1}: menu ${start.toFixed(1)} ms after the load event; at the menu the ` +
      `main thread is busy ${(busy.at(-1) * 100).toFixed(2)}% (script ${(script.at(-1) * 100).toFixed(2)}%), ` +
      `a page that only blinks and ticks ${(referenceBusy.at(-1) * 100).toFixed(2)}%`);
  }
  // The one file from a disk.
  const bytes = fs.readFileSync(path.join(pageDir, oneFile));
  const oneStarts = [];
  for (let run = 0; run < runs; run += 1) {
    const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
    const page = await context.newPage();
    await page.goto(`file://${path.resolve(pageDir, oneFile)}`);
    oneStarts.push(await page.evaluate(async () => {
      const shown = () => performance.getEntriesByName('glk-first-picture').length > 0;
      while (!shown()) await new Promise((resolve) => setTimeout(resolve, 5));
      return performance.getEntriesByName('glk-first-picture')[0].startTime;
    }));
    await context.close();
  }
  console.log(`${oneFile}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzip; ` +
    `from file:// the menu is drawn ${median(oneStarts).toFixed(1)} ms after navigation starts (median of ${runs})`);
} finally {
  await browser.close();
  await reference.stop();
  fs.rmSync(referenceDir, { recursive: true, force: true });
}
const idle = await idleSideBySide(`${server.url}?offline=0`, { seconds: 10, settleMs: 3000 });
await server.stop();
const pct = (v) => `${(v * 100).toFixed(2)}%`;
console.log(`at rest for 10 s, side by side: all of chromium's processes ${pct(idle.pageAll)} of a core ` +
  `for the page at the menu, ${pct(idle.blankAll)} for a blank page (${(idle.pageAll / idle.blankAll).toFixed(1)}x); ` +
  `main thread ${pct(idle.pageMain)} against ${pct(idle.blankMain)}`);
console.log(`median of ${runs}: menu on the screen ${median(starts).toFixed(1)} ms after the load ` +
  `event; main thread busy ${(median(busy) * 100).toFixed(2)}% of a core at the menu ` +
  `(script ${(median(script) * 100).toFixed(2)}%), a page that only blinks and ticks ` +
  `${(median(referenceBusy) * 100).toFixed(2)}%`);
