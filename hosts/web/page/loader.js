// Loading: the program's files from beside the page (or from inside it, in the one-file
// version), each named in the notice when it cannot be had; then the program's script.
import { $, oneFile, params } from './dom.js';
import { provideFiles } from './contract.js';
import { showNotice, isTroubled } from './status.js';
import { say } from './words.js';

class LoadError extends Error {
  constructor(file, why) {
    super(`${file}: ${why}`);
    Object.assign(this, { file, why });
  }
}
// A browser that cannot run the one-file version at all: said on its own, not as a file's
// fault.
class UnsupportedError extends Error {}
const kLoadSeconds = 15;

// The program's wasm and packaged files as the build made them, their length and SHA-256
// (make_page.mjs writes them in): a file cut short or spoilt on its way, served all the
// same, is named here rather than found by the program as a driver that will not load.
const kMade = {};
async function checkMade(name, bytes) {
  const made = kMade[name];
  if (!made) return bytes;
  if (bytes.byteLength !== made.length) throw new LoadError(name, say.wrongSize(bytes.byteLength, made.length));
  // Where the browser keeps digests from an insecure page (file:// in some browsers), the
  // length alone.
  if (!(window.crypto && crypto.subtle)) return bytes;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  const hex = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  if (hex !== made.sha256) throw new LoadError(name, say.damaged);
  return bytes;
}
async function fetchFile(name) {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), kLoadSeconds * 1000);
  let response;
  try {
    response = await fetch(name, { signal: abort.signal });
  } catch (error) {
    throw new LoadError(name, abort.signal.aborted ? say.noAnswerWithin(kLoadSeconds) : say.noAnswer);
  } finally {
    clearTimeout(timer);
  }
  if (!response.ok) throw new LoadError(name, say.httpStatus(response.status, response.statusText));
  let bytes;
  try {
    bytes = await response.arrayBuffer();
  } catch {
    throw new LoadError(name, say.noAnswer);  // the connection broke off
  }
  return checkMade(name, bytes);
}
async function innerFile(name, id) {
  const packed = $(id).textContent.trim();
  if (typeof DecompressionStream !== 'function') throw new UnsupportedError(say.noSupport);
  let unpacked;
  try {
    const bytes = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    unpacked = await new Response(stream).arrayBuffer();
  } catch {
    throw new LoadError(name, say.damaged);  // not base64, or not gzip: the page was spoilt
  }
  return checkMade(name, unpacked);
}
function runProgram() {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    if (oneFile) {
      script.textContent = $('glk-program').textContent;
      document.body.append(script);
      resolve();
      return;
    }
    script.src = 'glimmerletterkite.js';
    script.onload = resolve;
    script.onerror = () => reject(new LoadError('glimmerletterkite.js', say.notFound));
    document.body.append(script);
  });
}

// Loads and starts the program; `started` tells whether it has started, to say so when it
// does not within a while.
export async function load(started) {
  const failedBeforeStart = (event) => {
    if (!started() && !isTroubled()) showNotice(say.stopped(String(event.reason || event.message)));
  };
  window.addEventListener('error', failedBeforeStart);
  window.addEventListener('unhandledrejection', failedBeforeStart);
  if (!oneFile && location.protocol === 'file:') {
    showNotice(say.fromDisk, false);
    return;
  }
  try {
    const [wasm, data] = await Promise.all(oneFile ?
      [innerFile('glimmerletterkite.wasm', 'glk-wasm'), innerFile('glimmerletterkite.data', 'glk-data')] :
      [fetchFile('glimmerletterkite.wasm'), fetchFile('glimmerletterkite.data')]);
    provideFiles(wasm, data);
    await runProgram();
  } catch (error) {
    if (error instanceof LoadError) showNotice(say.fileFailed(error.file, error.why));
    else if (error instanceof UnsupportedError) showNotice(say.noSupport, false);
    else showNotice(say.stopped(String(error)));
    return;
  }
  setTimeout(() => {
    if (!started() && !isTroubled()) showNotice(say.notStarted(kLoadSeconds));
  }, kLoadSeconds * 1000);
}

// After a visit over the network the page starts offline too, from the files its
// service worker keeps (a new build brings a new set, never a mix).
export function keepOffline() {
  if (!oneFile && 'serviceWorker' in navigator && /^https?:$/.test(location.protocol) &&
      params.get('offline') !== '0') {
    // Each start looks for a new build at once (browsers by themselves look later).
    navigator.serviceWorker.register('sw.js').then((registration) => registration.update())
      .catch(() => {});
  }
}
