// The page around the program: loads it (from beside the page, or from inside the page in
// the one-file version), shows its pictures on the canvas and its text screen as text for
// screen readers, sounds its tones with Web Audio, and hands it the touch keys, the text
// typed into the field and "Start again". Saves pictures and recordings, copies a link that
// types the keys typed so far, and says in words what went wrong when the program cannot
// start. The status line under the picture says what the program is doing, in its own
// language, between the page's own messages. The program (glimmerletterkite.js) takes the
// keyboard's key-downs itself.
//
// make_page.mjs joins this module and those it imports into page.js, which the folder's
// page loads and the one-file page carries inside.
import { params } from './dom.js';
import { connect } from './contract.js';
import { keysTyped, recorded, savePicture } from './captures.js';
import { listen, offerRestart } from './controls.js';
import { keepOffline, load } from './loader.js';
import { noteTyped, showText, showTextRow } from './mirror.js';
import { moveCursor, paint, setBlinkCycle } from './screen.js';
import { speaker, wakeOnFirstInput } from './speaker.js';
import { programEnded, programSays, programStarted, showNotice, tell } from './status.js';
import { language, say, showWords } from './words.js';

window.glkPage = true;
clearTimeout(window.glkPageMissing);
showWords();
wakeOnFirstInput();

let started = false;
connect({
  paint,
  cursor: moveCursor,
  cursorBlink: setBlinkCycle,
  text: showText,
  textRow: showTextRow,
  shot: savePicture,
  recorded,
  keysTyped: (schedule) => {
    keysTyped(schedule);
    noteTyped(schedule);
  },
  linkKeys: params.get('keys') || '',
  keysRejected: (why) => tell(say.badKeys(why)),
  language,
  status: programSays,
  speaker,
  started: () => {
    started = true;
    offerRestart(false);
    programStarted();
  },
  ended: (code) => {
    programEnded(say.ended(code));
    offerRestart(true);
  },
  aborted: (what) => showNotice(say.stopped(String(what))),
});
load(() => started);
keepOffline();
listen();
