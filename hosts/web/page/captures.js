// "Save picture", "Record" (an animated GIF or a video with sound) and "Copy link":
// downloads named like the desktop's captures, a notice over the picture naming each, and a
// link that types the keys typed so far.
import { $, showForAWhile } from './dom.js';
import { canvas } from './screen.js';
import { speaker } from './speaker.js';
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

// "Record video with sound": the browser's MediaRecorder records the canvas as it is
// painted and the speaker's sound, in the first of these that the browser records (WebM
// where it can, else MP4). The canvas is the picture as the program draws it (the text
// screen at 720x400, graphics at 640x480, which the player scales); what the page shows
// over it (the cursor, the notices) is not in the video.
const kVideoTypes = [
  ['video/webm;codecs=vp9,opus', 'webm'],
  ['video/webm;codecs=vp8,opus', 'webm'],
  ['video/webm', 'webm'],
  ['video/mp4;codecs=avc1,mp4a.40.2', 'mp4'],
  ['video/mp4', 'mp4'],
];
function videoType() {
  if (!window.MediaRecorder || !canvas.captureStream) return null;
  const supported = (type) => !MediaRecorder.isTypeSupported || MediaRecorder.isTypeSupported(type);
  const found = kVideoTypes.find(([type]) => supported(type));
  return found ? { type: found[0], extension: found[1] } : null;
}
export const canRecordVideo = () => videoType() !== null;

let video = null;  // the MediaRecorder, while a video records
export const recordingVideo = () => video !== null;

// Starts a video; false (and the status line says why) where the browser records none.
// `stopped` is called once it has stopped, asked to or on a failure of the browser's.
export function startVideo(stopped) {
  const chosen = videoType();
  if (!chosen) {
    tell(say.noVideo);
    return false;
  }
  const stream = canvas.captureStream();
  const sound = speaker.takeRecordingStream();
  if (sound) for (const track of sound.getAudioTracks()) stream.addTrack(track);
  const failed = (error) => {
    if (sound) speaker.releaseRecordingStream();
    for (const track of stream.getVideoTracks()) track.stop();
    tell(say.videoFailed(String(error.message || error)));
    return false;
  };
  let recorder;
  try {
    recorder = new MediaRecorder(stream, { mimeType: chosen.type });
  } catch (error) {
    return failed(error);
  }
  const chunks = [];
  recorder.addEventListener('dataavailable', (event) => {
    if (event.data && event.data.size) chunks.push(event.data);
  });
  recorder.addEventListener('stop', () => {
    if (video === recorder) video = null;
    stopped();
    for (const track of stream.getVideoTracks()) track.stop();
    if (sound) speaker.releaseRecordingStream();
    if (chunks.length) download(new Blob(chunks, { type: recorder.mimeType || chosen.type }), chosen.extension);
    else tell(say.videoFailed(say.videoEmpty));
  });
  recorder.addEventListener('error', (event) => {
    tell(say.videoFailed(String((event.error && event.error.message) || 'MediaRecorder')));
  });
  // A piece each second, so that a long recording never waits in one buffer.
  try {
    recorder.start(1000);
  } catch (error) {
    return failed(error);
  }
  video = recorder;
  tell(say.recordingVideo);
  return true;
}

// Stops the video, which downloads once the recorder has handed over its last piece.
export function stopVideo() {
  if (!video) return;
  const recorder = video;
  video = null;
  if (recorder.state !== 'inactive') recorder.stop();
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
