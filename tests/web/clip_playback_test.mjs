// The replay tool's .mp4 and .webm clips in Debian's chromium: each plays in a <video>
// element, served as a web server would, from its start to its end, its length the one
// asked for. A codec this chromium is built without is reported, and the clip skipped.
//
// Usage: node clip_playback_test.mjs RUN_DIR OUT_DIR   (exit 77: no chromium, no
// playwright-core, or a replay tool without video)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { findChromium, launchChromium, Report, servePage } from './browser.mjs';

const [runDir, outDir] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!runDir || !outDir) {
  console.error('usage: node clip_playback_test.mjs RUN_DIR OUT_DIR');
  process.exit(2);
}
if (!findChromium()) {
  console.log('skipped: no chromium');
  process.exit(77);
}
try {
  await import('playwright-core');
} catch {
  console.log('skipped: playwright-core is missing (npm ci in tests/web)');
  process.exit(77);
}
fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });

// Sound on and the ready example: four seconds from the menu into graphics.
const clips = [
  { file: 'clip.mp4', type: 'video/mp4; codecs="avc1.64001e, mp4a.40.2"' },
  { file: 'clip.webm', type: 'video/webm; codecs="vp9, opus"' },
];
const lengthSeconds = 4;
for (const { file } of clips) {
  const made = spawnSync(path.join(runDir, 'glimmerletterkite-replay'),
    ['--keys', '500:0', '--keys', '1500:6', '--video', `1000-${1000 + lengthSeconds * 1000}:` +
      path.join(outDir, file)], { cwd: runDir, encoding: 'utf8' });
  if (made.status === 2 && /FFmpeg/.test(made.stderr)) {
    console.log('skipped: the replay tool is built without video');
    process.exit(77);
  }
  if (made.status !== 0) {
    console.error(`the replay tool failed on ${file}: ${made.stderr}`);
    process.exit(1);
  }
}
fs.writeFileSync(path.join(outDir, 'index.html'),
  '<!doctype html><meta charset="utf-8"><title>clips</title><video id="v" muted></video>');

const report = new Report();
const server = await servePage(outDir);
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(server.url);
  for (const { file, type } of clips) {
    const can = await page.evaluate((t) => document.getElementById('v').canPlayType(t), type);
    if (can === '') {
      console.log(`not played: this chromium cannot play ${type}`);
      continue;
    }
    // Played at four times the speed, to its end.
    const result = await page.evaluate(async (src) => {
      const v = document.getElementById('v');
      v.src = src;
      v.playbackRate = 4;
      const ended = new Promise((resolve) => {
        v.onended = () => resolve('ended');
        v.onerror = () => resolve(`error ${v.error && v.error.code}`);
        setTimeout(() => resolve('timed out'), 20000);
      });
      await v.play().catch((e) => e.name);
      const how = await ended;
      return { how, duration: v.duration, at: v.currentTime, width: v.videoWidth,
               height: v.videoHeight };
    }, file);
    report.check(`${file} plays to its end`, result.how === 'ended', result.how);
    report.check(`${file} lasts ${lengthSeconds} s`,
      Math.abs(result.duration - lengthSeconds) < 0.05 && Math.abs(result.at - result.duration) < 0.05,
      `duration ${result.duration}, ended at ${result.at}`);
    report.check(`${file} is 640x480`, result.width === 640 && result.height === 480,
      `${result.width}x${result.height}`);
  }
} finally {
  await browser.close();
  await server.stop();
}
process.exit(report.passed === 0 ? 1 : report.finish());
