// The page's controls and the keyboard: the buttons under the picture, the keys that are
// the page's own (Ctrl+Down arrow, Ctrl+F5, Ctrl+F7, Alt+F12 held for fast-forward), the
// frame's focus cue, the touch keys and the text field.
import { $, params } from './dom.js';
import { Input, send } from './contract.js';
import { canRecordVideo, copyLink, recordingVideo, startVideo, stopVideo } from './captures.js';
import { canvas } from './screen.js';
import { speaker } from './speaker.js';
import { tell } from './status.js';
import { say } from './words.js';

const program = $('program');
const restart = $('restart');
const mute = $('mute');
const record = $('record');
const recordVideo = $('record-video');
const touchToggle = $('touch-toggle');
const touchKeys = $('touch-keys');
const field = $('type-field');

// "Start again" shows while the program has ended.
export function offerRestart(on) {
  restart.hidden = !on;
}

// Two recordings, one at a time: "Record" (and Ctrl+F7) the host's animated GIF, "Record
// video with sound" the browser's video. While either records, a press of either stops it
// and downloads what it recorded.
let recording = false;  // the GIF
function setGif(on) {
  recording = on;
  record.setAttribute('aria-pressed', String(recording));
  send(recording ? Input.recordOn : Input.recordOff);
  if (recording) tell(say.recording);
}
function stopRecording() {
  if (recording) setGif(false);
  else if (recordingVideo()) stopVideo();
  else return false;
  return true;
}
function toggleRecording() {
  if (!stopRecording()) setGif(true);
}
// Once a video has stopped (pressed, or failed in the browser), unless another has begun.
const videoStopped = () => {
  if (!recordingVideo()) recordVideo.setAttribute('aria-pressed', 'false');
};
function toggleVideo() {
  if (!stopRecording() && startVideo(videoStopped)) recordVideo.setAttribute('aria-pressed', 'true');
}

// Fast-forward: on while Alt+F12 is held, or from one press of its button to the next.
const fastButton = $('fast');
let fastHeld = false, fastPressed = false;
function updateFast() {
  fastButton.setAttribute('aria-pressed', String(fastPressed));
  send(fastHeld || fastPressed ? Input.fastOn : Input.fastOff);
}

// Buttons hand the keys back to the picture once used.
const backToPicture = () => canvas.focus({ preventScroll: true });
function listenToButtons() {
  restart.addEventListener('click', () => {
    backToPicture();
    send(Input.restart);
  });
  mute.addEventListener('click', () => {
    backToPicture();
    speaker.setMuted(!speaker.muted);
    mute.setAttribute('aria-pressed', String(speaker.muted));
  });
  $('save-picture').addEventListener('click', () => {
    backToPicture();
    send(Input.shot);
  });
  record.addEventListener('click', () => {
    backToPicture();
    toggleRecording();
  });
  // Where the browser records no video the button stays, and a press says so.
  if (!canRecordVideo()) recordVideo.title = say.noVideo;
  recordVideo.addEventListener('click', () => {
    backToPicture();
    toggleVideo();
  });
  fastButton.addEventListener('click', () => {
    backToPicture();
    fastPressed = !fastPressed;
    updateFast();
  });
  // A key let go elsewhere never comes back as a key-up.
  window.addEventListener('blur', () => {
    if (!fastHeld) return;
    fastHeld = false;
    updateFast();
  });
  window.addEventListener('keyup', (event) => {
    if (event.key !== 'F12' || !fastHeld) return;
    fastHeld = false;
    updateFast();
  }, true);
  $('copy-link').addEventListener('click', () => {
    copyLink();
  });
  const fullScreen = $('full-screen');
  if (document.fullscreenEnabled) {
    fullScreen.hidden = false;
    fullScreen.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else program.requestFullscreen().then(backToPicture, () => {});
    });
  }
}

// The page's controls the keyboard reaches, in their order: the touch keys and the bar's
// buttons and links, those shown.
const controls = () => [...document.querySelectorAll('#touch-keys button, #touch-keys input, #bar button, #bar a, #bar summary')]
  .filter((element) => element.offsetParent !== null);

// The keyboard: while the picture (or nothing) has the focus every key is the program's,
// Tab included once the picture has it; Ctrl+Down arrow, which the program never sees,
// moves the focus to the controls, and the hint under the picture says so while the
// picture has the keys. From the page's start (nothing has the focus) Tab goes to the
// first control, Shift+Tab to the last. Ctrl+F5 saves a picture and Ctrl+F7 records, as
// on the desktop, where the browser lets the page have them.
function listenToKeys() {
  const keysGoToProgram = () => {
    const element = document.activeElement;
    return !element || element === document.body || element === canvas;
  };
  const keysHint = $('keys-hint');
  canvas.addEventListener('focus', () => {
    keysHint.hidden = false;
  });
  canvas.addEventListener('blur', () => {
    keysHint.hidden = true;
  });
  window.addEventListener('keydown', (event) => {
    if (!keysGoToProgram()) return;
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (event.key === 'Tab' && plain && document.activeElement !== canvas) {
      event.preventDefault();
      event.stopImmediatePropagation();
      const reached = controls();
      const next = event.shiftKey ? reached.at(-1) : reached[0];
      if (next) next.focus();
      return;
    }
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key === 'ArrowDown') {
      event.preventDefault();
      const first = controls()[0];
      if (first) first.focus();
      return;
    }
    if (event.altKey && !event.ctrlKey && !event.metaKey && event.key === 'F12') {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!fastHeld) {
        fastHeld = true;
        updateFast();
      }
      return;
    }
    if (event.ctrlKey && !event.altKey && (event.key === 'F5' || event.key === 'F7')) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) {
        if (event.key === 'F5') send(Input.shot);
        else toggleRecording();
      }
    }
  }, true);

  // In a frame without the keyboard's focus, a cue says that a click gives it the keys.
  const focusCue = $('focus-cue');
  if (window.self !== window.top) {
    const cue = () => {
      focusCue.hidden = document.hasFocus();
    };
    window.addEventListener('focus', cue);
    window.addEventListener('blur', cue);
    cue();
  }
}

// Touch keys: on a touch screen, or asked for with ?touch (?touch=0 hides them).
function showTouchKeys(on) {
  touchKeys.hidden = !on;
  program.classList.toggle('with-touch-keys', on);
  touchToggle.setAttribute('aria-pressed', String(on));
}
function listenToTouch() {
  const touch = params.get('touch');
  showTouchKeys(touch !== null ? touch !== '0' : matchMedia('(pointer: coarse)').matches);
  touchToggle.addEventListener('click', () => {
    backToPicture();
    showTouchKeys(touchKeys.hidden);
  });

  const codes = { ' ': 'Space', Enter: 'Enter', Escape: 'Escape', Backspace: 'Backspace', Pause: 'Pause' };
  for (const button of touchKeys.querySelectorAll('button[data-key]')) {
    // A tap never moves the focus, so a phone's keyboard stays up for the field.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      const key = button.dataset.key;
      send(Input.key, { key, code: codes[key] || '' });
    });
  }

  // The field hands over what it holds once the phone's keyboard has settled on it (any
  // layout, words from suggestions too); Enter, Esc and Backspace on an empty field are
  // keys of their own.
  function handOverField() {
    if (field.value) send(Input.text, { text: field.value });
    field.value = '';
  }
  field.addEventListener('input', (event) => {
    if (!event.isComposing) handOverField();
  });
  field.addEventListener('compositionend', handOverField);
  field.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    if (event.key === 'Enter' || event.key === 'Escape' ||
        (event.key === 'Backspace' && field.value === '')) {
      handOverField();
      send(Input.key, { key: event.key, code: event.code });
      event.preventDefault();
    }
  });
  // On a touch screen a tap on the picture brings up the phone's keyboard.
  canvas.addEventListener('click', () => {
    if (!touchKeys.hidden) field.focus();
  });
}

export function listen() {
  listenToButtons();
  listenToKeys();
  listenToTouch();
}
