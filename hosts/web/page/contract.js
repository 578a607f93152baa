// The page's side of what the program and the page say to each other
// (hosts/web/page_contract.h): the properties of `Module` that the program's calls look
// for, and the kinds of input the page hands it.

// Each item of `Module.glkInput` has one of these as its `kind`: the same table as
// `page::Input` in page_contract.h (make_page.mjs stops the build when they differ).
export const Input = Object.freeze({
  none: 0,
  key: 1,
  text: 2,
  restart: 3,
  shot: 4,
  recordOn: 5,
  recordOff: 6,
  fastOn: 7,
  fastOff: 8,
});

// What the page hands the program; it takes them when it next waits.
const queue = [];

// Hands the program an input of `kind`, with its fields (`key` and `code` for a key,
// `text` for a text), and wakes it.
export function send(kind, fields = {}) {
  queue.push({ kind, ...fields });
  if (window.Module && window.Module.glkWake) window.Module.glkWake();
}

// The page's answers to the program's calls, as the global `Module` that the program's
// script (glimmerletterkite.js) takes up when it starts.
export function connect(page) {
  window.Module = {
    glkPaint: page.paint,
    glkCursor: page.cursor,
    glkCursorBlink: page.cursorBlink,
    glkText: page.text,
    glkTextRow: page.textRow,
    glkInput: queue,
    glkInputKinds: Input,
    glkShot: page.shot,
    glkRecorded: page.recorded,
    glkKeysTyped: page.keysTyped,
    glkKeys: page.linkKeys,
    glkKeysRejected: page.keysRejected,
    glkLanguage: page.language,
    glkStatus: page.status,
    speaker: page.speaker,
    onProgramStart: page.started,
    onProgramEnd: page.ended,
    onAbort: page.aborted,
  };
}

// The program's wasm and its packaged files, fetched by the page, for emscripten's start.
export function provideFiles(wasm, data) {
  window.Module.wasmBinary = wasm;
  window.Module.getPreloadedPackage = () => data;
}
