// The program's picture on the canvas, and the text screen's cursor over it.
import { $ } from './dom.js';

export const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });

let firstPicture = true;
// The program's picture as an ImageData over its own bytes, made again only when they
// move (another size, or the program's memory grew): the once-a-second paint of the
// clock's cells makes no new objects.
let image = null;
// Shows the part (x, y, w, h) of the program's picture `pixels` (RGBA bytes).
export function paint(pixels, width, height, x, y, w, h) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  if (!image || image.data.buffer !== pixels.buffer || image.data.byteOffset !== pixels.byteOffset ||
      image.width !== width || image.height !== height) {
    image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length),
      width, height);
  }
  context.putImageData(image, 0, 0, x, y, w, h);
  if (firstPicture) {
    firstPicture = false;
    performance.mark('glk-first-picture');
  }
}

// The text screen's cursor: over the canvas, an animated PNG of one pixel, on (in the
// cell's colour) for the first half of each cycle of the VGA's blink and off for the
// second. The browser's compositor plays such an image by itself, drawing one small
// frame per change; a script's timer would make the page's main thread draw each one,
// an endless CSS animation would make the compositor draw sixty frames a second.
const cursor = $('cursor');
let cycle = 16000 / 70.086;
const cursorImages = new Map();  // colour -> object URL of its animation
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function blinkImage(rgb) {
  const bytes = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  const u32 = (v) => [(v >>> 24) & 255, (v >>> 16) & 255, (v >>> 8) & 255, v & 255];
  const u16 = (v) => [(v >>> 8) & 255, v & 255];
  const chunk = (type, data) => {
    const body = [...type].map((c) => c.charCodeAt(0)).concat(data);
    let crc = 0xffffffff;
    for (const b of body) crc = crcTable[(crc ^ b) & 255] ^ (crc >>> 8);
    bytes.push(...u32(data.length), ...body, ...u32((crc ^ 0xffffffff) >>> 0));
  };
  // One RGBA pixel as zlib data: a stored block, then its Adler-32.
  const pixel = (r, g, b, a) => {
    const raw = [0, r, g, b, a];
    let s1 = 1, s2 = 0;
    for (const v of raw) {
      s1 = (s1 + v) % 65521;
      s2 = (s2 + s1) % 65521;
    }
    return [0x78, 0x01, 0x01, 5, 0, 0xfa, 0xff, ...raw, ...u32(((s2 << 16) | s1) >>> 0)];
  };
  // Each half of the cycle as a fraction of a second: (cycle / 2) / 1000.
  let num = Math.round(cycle * 35043 / 2000);
  const den = 35043;  // 16000 / 70.086 ms a cycle gives num = 4000 exactly
  if (num > 65535) num = 65535;
  const frame = (sequence) => [...u32(sequence), ...u32(1), ...u32(1), ...u32(0), ...u32(0),
    ...u16(num), ...u16(den), 0, 0];
  chunk('IHDR', [...u32(1), ...u32(1), 8, 6, 0, 0, 0]);
  chunk('acTL', [...u32(2), ...u32(0)]);
  chunk('fcTL', frame(0));
  chunk('IDAT', pixel((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, 255));
  chunk('fcTL', frame(1));
  chunk('fdAT', [...u32(2), ...pixel(0, 0, 0, 0)]);
  chunk('IEND', []);
  return new Uint8Array(bytes);
}
// The blink's whole cycle in milliseconds, as the program's host gives it.
export function setBlinkCycle(ms) {
  cycle = ms;
}
let cursorColour = -1;
let cursorTimer = 0;
// The cursor at `column`, `row` (from 1; column 0: none) in the colour 0xRRGGBB.
export function moveCursor(column, row, rgb) {
  cursor.hidden = column === 0;
  if (cursor.hidden) return;
  cursor.style.left = `${(column - 1) * 1.25}%`;
  cursor.style.top = `${((row - 1) * 16 + 13) / 4}%`;
  if (rgb === cursorColour) return;
  cursorColour = rgb;
  if (!cursorImages.has(rgb)) {
    cursorImages.set(rgb, URL.createObjectURL(new Blob([blinkImage(rgb)], { type: 'image/png' })));
  }
  // Started at the start of a cycle, counted from the page's start as the program's
  // clock is.
  clearTimeout(cursorTimer);
  cursorTimer = setTimeout(() => {
    cursor.src = cursorImages.get(rgb);
  }, cycle - (performance.now() % cycle));
}
