// How much of a core a page at rest costs: the CPU time of all of a chromium's processes
// (browser, renderer, GPU, utility), read from /proc, for a page and for a blank page,
// each in a chromium of its own, measured side by side over the same seconds; and the
// page's main thread, from Chrome's own metrics.
import fs from 'node:fs';

import { launchChromium } from './browser.mjs';

const kTicks = 100;  // clock ticks a second, as /proc counts them on Linux

// The processes whose parent chain reaches `root`.
function tree(root) {
  const parents = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
    } catch {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p)) if (p === root) return true;
    return false;
  };
  return [...parents.keys()].filter(inTree);
}

function parentOf(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return 0;
  }
}

function cpuSeconds(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch {
      // gone meanwhile
    }
  }
  return ticks / kTicks;
}

// A chromium of its own at `url`, settled for `settleMs`; gives what measures it: its
// processes (all that descend from the one started) and the page's metrics.
async function open(url, settleMs, ready) {
  const children = () => tree(process.pid).filter((pid) => parentOf(pid) === process.pid);
  const before = new Set(children());
  const browser = await launchChromium();
  const roots = children().filter((pid) => !before.has(pid));
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const page = await context.newPage();
  await page.goto(url);
  if (ready) await ready(page);
  await page.waitForTimeout(settleMs);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  return { browser, page, pids: () => roots.flatMap((root) => tree(root)), metric };
}

// Both pages at rest for `seconds`: each chromium's share of a core, all processes, and
// each page's main thread.
export async function idleSideBySide(url, { seconds = 10, settleMs = 2000, ready } = {}) {
  const blank = await open('about:blank', 0);
  const page = await open(url, settleMs, ready);
  const pagePids = page.pids;
  try {
    const start = [cpuSeconds(blank.pids()), cpuSeconds(pagePids()), await blank.metric(), await page.metric()];
    const t0 = process.hrtime.bigint();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const wall = Number(process.hrtime.bigint() - t0) / 1e9;
    const end = [cpuSeconds(blank.pids()), cpuSeconds(pagePids()), await blank.metric(), await page.metric()];
    const main = (a, b) => (b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp);
    return {
      blankAll: (end[0] - start[0]) / wall,
      pageAll: (end[1] - start[1]) / wall,
      blankMain: main(start[2], end[2]),
      pageMain: main(start[3], end[3]),
      page: page.page,
    };
  } finally {
    await page.browser.close();
    await blank.browser.close();
  }
}
