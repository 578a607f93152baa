// The status line under the picture, the notice over the picture when the program cannot
// run, and the page's title.
import { $, showForAWhile } from './dom.js';
import { language } from './words.js';

// The status line: a message of the page's own (a file saved, a link copied, the
// program's end) for a while, else what the program says it is doing, in the program's
// language. It is a polite live region (role "status"): it changes only when its words
// do, so that a screen reader reads each once.
const status = $('status');
const kMessageMs = 8000;
let programStatus = null;  // { text, language }, from the program
let message = null;  // the page's own, in the page's language
let messageTimer = 0;
let troubled = false;  // the notice over the picture says what went wrong
let endedMessage = null;  // the message that the program ended, while it stands
function showLine() {
  const [text, lang] = troubled ? ['', language] :
    message !== null ? [message, language] :
    programStatus ? [programStatus.text, programStatus.language] : ['', language];
  if (status.lang !== lang) status.lang = lang;
  if (status.textContent !== text) status.textContent = text;
  const title = programStatus && !troubled && message === null ?
    `Glimmerletterkite — ${programStatus.text}` : 'Glimmerletterkite';
  if (document.title !== title) document.title = title;
}
// A message of the page's own; one that lasts (`ms` 0) stays until the next.
export function tell(text, ms = kMessageMs) {
  message = text;
  clearTimeout(messageTimer);
  if (ms) {
    messageTimer = setTimeout(() => {
      message = null;
      showLine();
    }, ms);
  }
  showLine();
}
function endMessage() {
  clearTimeout(messageTimer);
  message = null;
}
// What a screen waits for (key 7 shows nothing for 17 s), over the picture for a few
// seconds when the status line is out of sight: full screen hides it, a small frame may
// have it scrolled away. Like the capture notice, an element of the page's, never in the
// picture or a capture; a live region of its own, the status line's stand-in.
const screenStatus = $('screen-status');
const kScreenStatusMs = 5000;
function statusOutOfSight() {
  if (status.offsetParent === null) return true;
  const box = status.getBoundingClientRect();
  return box.bottom <= 0 || box.top >= window.innerHeight;
}

// From the program: what it does now. A hold by Pause shows at once, over any message.
export function programSays(text, lang, paused) {
  const changed = !programStatus || programStatus.text !== text;
  programStatus = { text, language: lang === 'en' ? 'en' : 'ru' };
  if (paused) endMessage();
  showLine();
  if (changed && !troubled && statusOutOfSight()) {
    showForAWhile(screenStatus, text, kScreenStatusMs, programStatus.language);
  }
}
// The program starts (again): the message of its last end goes.
export function programStarted() {
  programStatus = null;
  if (message === endedMessage) endMessage();
  showLine();
}
// The program ended: `text` says so until it starts again.
export function programEnded(text) {
  programStatus = null;
  endedMessage = text;
  tell(endedMessage, 0);
}

// What the page says over the picture when the program cannot run; "Start again" then
// loads the page afresh.
const notice = $('notice');
const noticeRestart = $('notice-restart');
export function showNotice(text, offerRestart = true) {
  troubled = true;
  $('notice-text').textContent = text;
  notice.hidden = false;
  noticeRestart.hidden = !offerRestart;
  showLine();
}
export const isTroubled = () => troubled;
noticeRestart.addEventListener('click', () => location.reload());
