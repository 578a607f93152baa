// Finishes the web build in OUT_DIR, after the program and the page's files are there:
//   page.js                 the page's script: page/main.js and the modules it imports,
//                           joined into one classic script (which a page opened from a
//                           disk may run, unlike modules)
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
// The page's modules joined: each module's body in a function of its own, which gives its
// exports to those that import them. Only the forms the page's modules use are understood
// ("import { a, b as c } from './file.js';", "export function|async function|const|class
// name"); anything else stops the build rather than go wrong in the browser.
const pageDir = new URL('page/', import.meta.url);
function joinModules(entry) {
  const done = new Map();  // file -> its variable, once joined
  const visiting = new Set();
  const parts = [];
  const visit = (file) => {
    if (done.has(file)) return done.get(file);
    if (visiting.has(file)) fail(`${file} imports itself, through others`);
    visiting.add(file);
    let source = fs.readFileSync(new URL(file, pageDir), 'utf8');
    const imports = [];
    source = source.replace(/^import \{([^}]*)\} from '\.\/([\w-]+\.js)';\n/gm, (_, names, from) => {
      imports.push({ names, from });
      return '';
    });
    if (/^\s*import\b/m.test(source)) fail(`${file}: an import of a form this script does not join`);
    const exported = [];
    source = source.replace(/^export (async function|function|const|class) ([\w$]+)/gm, (_, kind, name) => {
      exported.push(name);
      return `${kind} ${name}`;
    });
    if (/^\s*export\b/m.test(source)) fail(`${file}: an export of a form this script does not join`);
    const bindings = imports.map(({ names, from }) => {
      const list = names.split(',').map((n) => n.trim()).filter(Boolean)
        .map((n) => n.replace(/^([\w$]+)\s+as\s+([\w$]+)$/, '$1: $2'));
      return `const { ${list.join(', ')} } = ${visit(from)};\n`;
    });
    const variable = `module_${file.replace(/\W/g, '_')}`;
    parts.push(`// ${file}\nconst ${variable} = (() => {\n${bindings.join('')}${source.trimEnd()}\n` +
      `return { ${exported.join(', ')} };\n})();\n`);
    visiting.delete(file);
    done.set(file, variable);
    return variable;
  };
  visit(entry);
  return `// The page's script, made by make_page.mjs from the modules of hosts/web/page/.\n'use strict';\n\n` +
    `(() => {\n${parts.join('\n')}})();\n`;
}

// The kinds of input in page_contract.h and in page/contract.js: one table on both sides.
function checkInputKinds() {
  const header = fs.readFileSync(new URL('page_contract.h', import.meta.url), 'utf8');
  const module = fs.readFileSync(new URL('contract.js', pageDir), 'utf8');
  const cpp = /enum class Input : int \{([^}]*)\}/.exec(header);
  const js = /export const Input = Object\.freeze\(\{([^}]*)\}\)/.exec(module);
  if (!cpp || !js) fail('the table of input kinds is missing from page_contract.h or page/contract.js');
  const camel = (name) => name.replace(/_(\w)/g, (_, c) => c.toUpperCase());
  const entries = (text, pattern) => [...text.matchAll(pattern)].map((m) => `${camel(m[1])}=${m[2]}`).join(' ');
  const inHeader = entries(cpp[1].replace(/\/\/.*$/gm, ''), /(\w+) = (\d+)/g);
  const inModule = entries(js[1], /(\w+): (\d+)/g);
  if (inHeader !== inModule) fail(`the input kinds differ: page_contract.h ${inHeader}, page/contract.js ${inModule}`);
}

const packed = (name) => zlib.gzipSync(read(name), { level: 9 }).toString('base64');

checkInputKinds();
// The program's wasm and packaged files as made, for the page to check what it is served.
const made = {};
for (const name of ['glimmerletterkite.wasm', 'glimmerletterkite.data']) {
  const bytes = read(name);
  made[name] = { length: bytes.length, sha256: crypto.createHash('sha256').update(bytes).digest('hex') };
}
const script = joinModules('main.js');
if (!script.includes('const kMade = {};')) fail('page/loader.js lacks "const kMade = {};"');
fs.writeFileSync(path.join(out, 'page.js'),
  script.replace('const kMade = {};', () => `const kMade = ${JSON.stringify(made)};`));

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
