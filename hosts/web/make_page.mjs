// Finishes the web build in OUT_DIR, after the program and the page's files are there:
//   glimmerletterkite.html  the whole page in one file (style, script, icon, the program,
//                           its wasm and its driver and font files), which runs opened from
//                           a disk; the wasm and the files go in gzip-compressed, base64
//   sw.js                   the service worker, its cache named by a digest of the files
//
// Usage: node make_page.mjs OUT_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node make_page.mjs OUT_DIR');
  process.exit(2);
}
const read = (name) => fs.readFileSync(path.join(out, name));
const text = (name) => read(name).toString('utf8');
const fail = (why) => {
  console.error(`make_page: ${why}`);
  process.exit(1);
};
const replaceOnce = (html, from, to) => {
  if (!html.includes(from)) fail(`index.html lacks ${from}`);
  return html.replace(from, () => to);
};
// Text inside a <script> element must not end it early.
const scriptText = (source, name) => {
  if (/<\/script|<!--/i.test(source)) fail(`${name} holds "</script" or "<!--"`);
  return source;
};
const packed = (name) => zlib.gzipSync(read(name), { level: 9 }).toString('base64');

let html = text('index.html');
html = replaceOnce(html, '<link rel="stylesheet" href="page.css">', `<style>\n${text('page.css')}</style>`);
html = replaceOnce(html, '<script src="page.js" defer></script>\n', '');
html = replaceOnce(html, '<link rel="manifest" href="manifest.webmanifest">\n', '');
html = replaceOnce(html, 'href="icon.svg"',
  `href="data:image/svg+xml;base64,${read('icon.svg').toString('base64')}"`);
// The fonts' acknowledgement, which the folder keeps beside the page, inside the page.
const escape = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;');
html = html.replace(/<a href="HERSHEY-FONTS.txt"[^>]*>Fonts<\/a>/, () =>
  '<details id="fonts"><summary data-say="fonts">Fonts</summary>' +
  `<pre>${escape(text('HERSHEY-FONTS.txt'))}</pre></details>`);
if (html.includes('HERSHEY-FONTS.txt')) fail('the fonts link was not replaced');
// The licence likewise.
html = html.replace(/<a href="LICENSE.txt"[^>]*>Licence<\/a>/, () =>
  '<details id="licence"><summary data-say="licence">Licence</summary>' +
  `<pre>${escape(text('LICENSE.txt'))}</pre></details>`);
if (html.includes('LICENSE.txt')) fail('the licence link was not replaced');
html = replaceOnce(html, '</body>',
  `<script type="application/octet-stream" id="glk-wasm">${packed('glimmerletterkite.wasm')}</script>\n` +
  `<script type="application/octet-stream" id="glk-data">${packed('glimmerletterkite.data')}</script>\n` +
  `<script type="text/plain" id="glk-program">${scriptText(text('glimmerletterkite.js'), 'glimmerletterkite.js')}</script>\n` +
  `<script>\n${scriptText(text('page.js'), 'page.js')}</script>\n</body>`);
fs.writeFileSync(path.join(out, 'glimmerletterkite.html'), html);

// The service worker's files: the folder's page and all it loads.
const files = ['index.html', 'page.css', 'page.js', 'glimmerletterkite.js', 'glimmerletterkite.wasm',
  'glimmerletterkite.data', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png',
  'HERSHEY-FONTS.txt', 'LICENSE.txt'];
const digest = crypto.createHash('sha256');
for (const name of files) digest.update(name).update(read(name));
const worker = fs.readFileSync(new URL('page/sw.js', import.meta.url), 'utf8')
  .replace('@BUILD@', digest.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(files));
fs.writeFileSync(path.join(out, 'sw.js'), worker);
