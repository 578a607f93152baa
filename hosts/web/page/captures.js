// "Save picture", "Record" and "Copy link": downloads named like the desktop's captures,
// a notice over the picture naming each, and a link that types the keys typed so far.
import { $, showForAWhile } from './dom.js';
import { tell } from './status.js';
import { say } from './words.js';

// Over the picture, full screen too, for a few seconds: which file a capture went to.
// An element of the page's over the canvas, never drawn into the picture or a capture;
// a live region of its own, so that the status line keeps saying what the program does.
const captureNotice = $('capture-notice');
const kCaptureNoticeMs = 4000;
const showCaptureNotice = (text) => showForAWhile(captureNotice, text, kCaptureNoticeMs);

// A download of `blob` named like the desktop's captures: glimmerletterkite-DATE-TIME.EXT.
function download(blob, extension) {
  const two = (n) => String(n).padStart(2, '0');
  const d = new Date();
  const name = `glimmerletterkite-${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-` +
    `${two(d.getHours())}-${two(d.getMinutes())}-${two(d.getSeconds())}.${extension}`;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  showCaptureNotice(say.saved(name));
}

// "Save picture": the program's host hands over what it shows as the desktop's
// screenshot has it (the text screen at 4:3), which the browser encodes as PNG.
export function savePicture(pixels, width, height) {
  const scratch = document.createElement('canvas');
  scratch.width = width;
  scratch.height = height;
  const rgba = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
  scratch.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
  scratch.toBlob((blob) => blob && download(blob, 'png'), 'image/png');
}

// "Record": the host's recorder writes an animated GIF; the page downloads it when it
// stops.
export function recorded(bytes) {
  download(new Blob([bytes], { type: 'image/gif' }), 'gif');
}

// The keys typed so far, in the replay tool's syntax, for "Copy link".
let typedKeys = '';
export function keysTyped(keys) {
  typedKeys = keys;
}
export function copyLink() {
  const url = new URL(location.href);
  url.searchParams.delete('keys');
  let link = url.href;
  if (typedKeys) link += `${url.search ? '&' : '?'}keys=${encodeURIComponent(typedKeys)}`;
  const shownLink = () => {
    tell(say.linkShown(link));
  };
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(link).then(() => {
      tell(say.linkCopied);
    }, shownLink);
  } else {
    shownLink();
  }
  window.glkLastLink = link;
}
