// The page around the program: loads it (from beside the page, or from inside the page in
// the one-file version), shows its pictures on the canvas and its text screen as text for
// screen readers, sounds its tones with Web Audio, and hands it the touch keys, the text
// typed into the field and "Start again". Saves pictures and recordings, copies a link that
// types the keys typed so far, and says in words what went wrong when the program cannot
// start. The status line under the picture says what the program is doing, in its own
// language, between the page's own messages. The program (glimmerletterkite.js) takes the keyboard's key-downs itself.
'use strict';

(() => {
  window.glkPage = true;
  const $ = (id) => document.getElementById(id);
  const program = $('program');
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const screenText = $('screen-text');
  const announce = $('announce');
  const status = $('status');
  const restart = $('restart');
  const mute = $('mute');
  const touchToggle = $('touch-toggle');
  const touchKeys = $('touch-keys');
  const field = $('type-field');
  const params = new URLSearchParams(location.search);
  // The one-file version carries the program inside the page.
  const oneFile = Boolean($('glk-program'));

  // The page's own words, in Russian when the browser prefers Russian, else in English.
  const words = {
    en: {
      loading: 'Loading…',
      startAgain: 'Start again',
      mute: 'Mute',
      touchKeys: 'Touch keys',
      savePicture: 'Save picture',
      record: 'Record',
      copyLink: 'Copy link',
      fullScreen: 'Full screen',
      fonts: 'Fonts',
      fontsTitle: 'Where the stroked fonts come from',
      licence: 'Licence',
      licenceTitle: 'The MIT licence',
      space: 'Space',
      pauseKey: 'Pause',
      backspace: 'Backspace',
      typeHere: 'Type a word here',
      typeWord: 'Type a word',
      screen: 'Program screen',
      clickToStart: 'Click here to give the program the keyboard',
      focusHelp: 'Keys go to the program while its picture has the focus. Ctrl+Down arrow ' +
        'moves the focus to the buttons under the picture; Tab and Shift+Tab move between ' +
        'them and back to the picture.',
      ended: (code) => `The program ended (exit code ${code}).`,
      stopped: (what) => `The program stopped: ${what}. Start again, or reload the page.`,
      fileFailed: (name, why) => `The file ${name} could not be loaded (${why}). It belongs ` +
        'in the same folder as this page: copy the whole folder to the web server again, ' +
        'then start again.',
      notStarted: (seconds) => `The program did not start within ${seconds} seconds. ` +
        'Start again, or reload the page.',
      fromDisk: 'This page was opened from a disk (file://), where the browser does not let ' +
        'it load the program beside it. Open glimmerletterkite.html instead, the one-file ' +
        'version, which runs from a disk; or serve this folder with a web server (for ' +
        'instance "python3 -m http.server" in the folder, then open http://127.0.0.1:8000/).',
      noSupport: 'This browser cannot unpack the one-file version. Open it in a current ' +
        'Chromium, Chrome, Edge or Firefox.',
      graphics: (item) => (item ? `Graphics screen: ${item}. ` : 'Graphics screen. ') +
        'Any key returns to the menu.',
      saved: (name) => `Saved ${name} in the browser's downloads.`,
      recording: 'Recording… (Record again to stop)',
      linkCopied: 'Link copied: it types the keys typed so far.',
      linkShown: (link) => `The link: ${link}`,
      badKeys: (why) => `The link's keys were not typed: ${why}.`,
    },
    ru: {
      loading: 'Загрузка…',
      startAgain: 'Начать снова',
      mute: 'Без звука',
      touchKeys: 'Экранные клавиши',
      savePicture: 'Сохранить картинку',
      record: 'Запись',
      copyLink: 'Копировать ссылку',
      fullScreen: 'Во весь экран',
      fonts: 'Шрифты',
      fontsTitle: 'Откуда взяты векторные шрифты',
      licence: 'Лицензия',
      licenceTitle: 'Лицензия MIT',
      space: 'Пробел',
      pauseKey: 'Пауза',
      backspace: 'Забой',
      typeHere: 'Введите слово здесь',
      typeWord: 'Введите слово',
      screen: 'Экран программы',
      clickToStart: 'Нажмите сюда, чтобы отдать программе клавиатуру',
      focusHelp: 'Клавиши идут программе, пока её картинка в фокусе. Ctrl+стрелка вниз ' +
        'переводит фокус на кнопки под картинкой; Tab и Shift+Tab переходят между ними ' +
        'и обратно к картинке.',
      ended: (code) => `Программа завершилась (код выхода ${code}).`,
      stopped: (what) => `Программа остановилась: ${what}. Начните снова или перезагрузите страницу.`,
      fileFailed: (name, why) => `Не удалось загрузить файл ${name} (${why}). Он должен ` +
        'лежать в той же папке, что и эта страница: скопируйте всю папку на веб-сервер ' +
        'ещё раз и начните снова.',
      notStarted: (seconds) => `Программа не запустилась за ${seconds} с. ` +
        'Начните снова или перезагрузите страницу.',
      fromDisk: 'Эта страница открыта с диска (file://), а оттуда браузер не даёт ей ' +
        'загрузить программу, лежащую рядом. Откройте вместо неё glimmerletterkite.html — ' +
        'версию в одном файле, которая работает с диска; или откройте эту папку через ' +
        'веб-сервер (например, "python3 -m http.server" в этой папке, затем ' +
        'http://127.0.0.1:8000/).',
      noSupport: 'Этот браузер не может распаковать версию в одном файле. Откройте её в ' +
        'современном Chromium, Chrome, Edge или Firefox.',
      graphics: (item) => (item ? `Графический экран: ${item}. ` : 'Графический экран. ') +
        'Любая клавиша — возврат в меню.',
      saved: (name) => `Сохранено: ${name} в загрузках браузера.`,
      recording: 'Идёт запись… (ещё раз «Запись» — остановить)',
      linkCopied: 'Ссылка скопирована: она наберёт клавиши, набранные до сих пор.',
      linkShown: (link) => `Ссылка: ${link}`,
      badKeys: (why) => `Клавиши из ссылки не набраны: ${why}.`,
    },
  };
  const asked = params.get('lang');
  const language = asked === 'ru' || asked === 'en' ? asked :
    ((navigator.languages && navigator.languages[0]) || navigator.language || 'en')
      .toLowerCase().startsWith('ru') ? 'ru' : 'en';
  const say = words[language];
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-say]')) {
    element.textContent = say[element.dataset.say];
  }
  for (const element of document.querySelectorAll('[data-say-label]')) {
    element.setAttribute('aria-label', say[element.dataset.sayLabel]);
  }
  for (const element of document.querySelectorAll('[data-say-placeholder]')) {
    element.placeholder = say[element.dataset.sayPlaceholder];
  }
  for (const element of document.querySelectorAll('[data-say-title]')) {
    element.title = say[element.dataset.sayTitle];
  }
  canvas.setAttribute('aria-label', say.screen);

  // The status line: a message of the page's own (a file saved, a link copied, the
  // program's end) for a while, else what the program says it is doing, in the program's
  // language. It is a polite live region (role "status"): it changes only when its words
  // do, so that a screen reader reads each once.
  const kMessageMs = 8000;
  let programStatus = null;  // { text, language }, from the program
  let message = null;  // the page's own, in the page's language
  let messageTimer = 0;
  let troubled = false;  // the notice over the picture says what went wrong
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
  function tell(text, ms = kMessageMs) {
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
  // From the program: what it does now. A hold by Pause shows at once, over any message.
  function programSays(text, lang, paused) {
    programStatus = { text, language: lang === 'en' ? 'en' : 'ru' };
    if (paused) endMessage();
    showLine();
  }

  // What the page says over the picture when the program cannot run; "Start again" then
  // loads the page afresh.
  const notice = $('notice');
  const noticeRestart = $('notice-restart');
  function showNotice(text, offerRestart = true) {
    troubled = true;
    $('notice-text').textContent = text;
    notice.hidden = false;
    noticeRestart.hidden = !offerRestart;
    showLine();
  }
  noticeRestart.addEventListener('click', () => location.reload());

  let firstPicture = true;
  let shown = null;  // the program's picture as the canvas has it: { pixels, width, height }
  function paint(pixels, width, height, x, y, w, h) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const rgba = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
    context.putImageData(new ImageData(rgba, width, height), 0, 0, x, y, w, h);
    if (firstPicture) {
      firstPicture = false;
      performance.mark('glk-first-picture');
    }
    if (recorder) recorder.frame();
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
  let cursorColour = -1;
  let cursorTimer = 0;
  function moveCursor(column, row, rgb) {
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

  // The text screen for screen readers: all of it in the mirror, in the screen's language;
  // the rows that changed, but for the clock's ticking, read out politely. A graphics
  // screen is a sentence saying which item of the menu it shows.
  let rows = [];
  let menuItems = new Map();  // key -> item, from the last menu shown
  let chosenItem = '';
  let lastKey = '';
  // The mirror holds a block a row, so that a new second on the clock lays out one row
  // again, not the whole screen.
  function mirrorRows(lines) {
    while (screenText.children.length > lines.length) screenText.lastChild.remove();
    while (screenText.children.length < lines.length) screenText.append(document.createElement('div'));
    lines.forEach((line, i) => {
      const row = screenText.children[i];
      const text = i + 1 < lines.length ? `${line}\n` : line;
      if (row.textContent !== text) row.textContent = text;
    });
  }
  // The clock as the menu writes it, "9:05:08:5": its hundredths have no leading zero.
  const clockless = (row) => row.replace(/\d{1,2}(:\d{1,2}){1,3}([.,]\d+)?/g, '#');
  function showText(text) {
    if (text === null) {
      const item = menuItems.get(lastKey) || chosenItem;
      const sentence = say.graphics(item);
      screenText.lang = language;
      mirrorRows([sentence]);
      announce.lang = language;
      announce.textContent = sentence;
      rows = [];
      return;
    }
    const now = text.split('\n');
    // A row that is only a clock is never read; one with a clock, when the rest changed.
    const changed = now.filter((row, i) => !['', '#'].includes(clockless(row).trim()) &&
      (rows[i] === undefined || clockless(rows[i]) !== clockless(row)));
    const screenLanguage = /[\u0400-\u04ff]/.test(text) ? 'ru' : 'en';
    screenText.lang = screenLanguage;
    mirrorRows(now);
    if (changed.length > 0) {
      announce.lang = screenLanguage;
      announce.textContent = changed.map((row) => row.trim()).join('\n');
    }
    // The menu's items, "(6)  Готовый пример", by their keys.
    const items = new Map();
    for (const row of now) {
      const match = /^\s*\((\w)\)\s+(.*\S)\s*$/.exec(row);
      if (match) items.set(match[1].toLowerCase(), match[2].replace(/\s+/g, ' '));
    }
    if (items.size >= 5) menuItems = items;
    else if (menuItems.has(lastKey)) chosenItem = menuItems.get(lastKey);
    rows = now;
  }
  function noteKey(key) {
    if (key && key.length === 1) {
      lastKey = key.toLowerCase();
      if (rows.length && menuItems.has(lastKey)) chosenItem = menuItems.get(lastKey);
    }
  }

  // The PC speaker: a square wave, faded in and out so that tones come and go without
  // clicks, its edges rounded by a low-pass, shaped as the program's host kit says.
  const speaker = {
    audio: null,
    output: null,
    voice: null,  // the oscillator sounding now, its gain and frequency
    level: 0,  // silent until the program shapes the sound
    rampSeconds: 0,
    smoothingHz: 0,
    bellHz: 0,
    toneHz: 0,
    bellUntil: 0,
    bellTimer: 0,
    idleTimer: 0,
    muted: false,

    shape(level, rampSeconds, smoothingHz, bellHz) {
      Object.assign(this, { level, rampSeconds, smoothingHz, bellHz });
      if (this.output) this.output.frequency.value = smoothingHz;
    },
    // Browsers let a page sound only after a key or a touch: the first one makes the audio.
    unlock() {
      if (!this.audio) {
        const AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) return;
        this.audio = new AudioContextClass();
        this.output = this.audio.createBiquadFilter();
        this.output.type = 'lowpass';
        this.output.frequency.value = this.smoothingHz;
        this.output.connect(this.audio.destination);
      }
      if (this.audio.state === 'suspended') this.audio.resume();
      this.update();
    },
    tone(hz) {
      this.toneHz = hz;
      this.update();
    },
    // A short beep, heard when no tone is on.
    bell(ms) {
      this.bellUntil = performance.now() + ms;
      clearTimeout(this.bellTimer);
      this.bellTimer = setTimeout(() => this.update(), ms);
      this.update();
    },
    setMuted(muted) {
      this.muted = muted;
      this.update();
    },
    wantedHz() {
      if (this.muted) return 0;
      if (this.toneHz) return this.toneHz;
      return performance.now() < this.bellUntil ? this.bellHz : 0;
    },
    update() {
      if (!this.audio) return;
      const hz = this.wantedHz();
      if (this.voice && this.voice.hz === hz) return;
      const now = this.audio.currentTime;
      if (this.voice) {
        const { oscillator, gain } = this.voice;
        gain.gain.cancelScheduledValues(now);
        gain.gain.setValueAtTime(gain.gain.value, now);
        gain.gain.linearRampToValueAtTime(0, now + this.rampSeconds);
        oscillator.stop(now + this.rampSeconds + 0.001);
        this.voice = null;
      }
      clearTimeout(this.idleTimer);
      if (hz) {
        if (this.audio.state === 'suspended') this.audio.resume();
        const oscillator = this.audio.createOscillator();
        oscillator.type = 'square';
        oscillator.frequency.value = hz;
        const gain = this.audio.createGain();
        gain.gain.setValueAtTime(0, now);
        gain.gain.linearRampToValueAtTime(this.level, now + this.rampSeconds);
        oscillator.connect(gain).connect(this.output);
        oscillator.start(now);
        this.voice = { oscillator, gain, hz };
      } else {
        // Silent for a while: the audio stops running, so a page at rest costs nothing.
        this.idleTimer = setTimeout(() => {
          if (!this.voice && this.audio.state === 'running') this.audio.suspend();
        }, 2000);
      }
    },
  };
  const unlock = () => speaker.unlock();
  for (const type of ['keydown', 'pointerdown', 'touchend']) {
    window.addEventListener(type, unlock, true);
  }

  // What the page hands the program; it takes them when it next waits.
  const input = [];
  function send(item) {
    input.push(item);
    if (Module.glkWake) Module.glkWake();
  }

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

  // Over the picture, full screen too, for a few seconds: which file a capture went to.
  // An element of the page's over the canvas, never drawn into the picture or a capture;
  // a live region of its own, so that the status line keeps saying what the program does.
  const captureNotice = $('capture-notice');
  const kCaptureNoticeMs = 4000;
  let captureNoticeTimer = 0;
  function showCaptureNotice(text) {
    captureNotice.textContent = text;
    captureNotice.hidden = false;
    clearTimeout(captureNoticeTimer);
    captureNoticeTimer = setTimeout(() => {
      captureNotice.hidden = true;
    }, kCaptureNoticeMs);
  }

  // "Save picture": the program's host hands over what it shows as the desktop's
  // screenshot has it (the text screen at 4:3), which the browser encodes as PNG.
  function savePicture(pixels, width, height) {
    const scratch = document.createElement('canvas');
    scratch.width = width;
    scratch.height = height;
    const rgba = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
    scratch.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
    scratch.toBlob((blob) => blob && download(blob, 'png'), 'image/png');
  }

  // "Record": the host's recorder writes an animated GIF; the page downloads it when it
  // stops.
  let recorder = null;
  function recorded(bytes) {
    download(new Blob([bytes], { type: 'image/gif' }), 'gif');
  }

  // The keys typed so far, in the replay tool's syntax, for "Copy link".
  let typedKeys = '';
  function copyLink() {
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

  let started = false;
  let endedMessage = null;
  window.Module = {
    glkPaint: paint,
    glkCursor: moveCursor,
    glkCursorBlink: (cycleMs) => {
      cycle = cycleMs;
    },
    glkText: showText,
    glkInput: input,
    glkShot: savePicture,
    glkRecorded: recorded,
    glkKeysTyped: (keys) => {
      typedKeys = keys;
    },
    glkKeys: params.get('keys') || '',
    glkKeysRejected: (why) => {
      tell(say.badKeys(why));
    },
    glkStatus: programSays,
    speaker,
    onProgramStart: () => {
      started = true;
      restart.hidden = true;
      programStatus = null;
      if (message === endedMessage) endMessage();
      showLine();
    },
    onProgramEnd: (code) => {
      programStatus = null;
      endedMessage = say.ended(code);
      tell(endedMessage, 0);
      restart.hidden = false;
    },
    onAbort: (what) => {
      showNotice(say.stopped(String(what)));
    },
  };

  // Loading: the program's files from beside the page (or from inside it), each named in
  // the notice when it cannot be had.
  class LoadError extends Error {
    constructor(file, why) {
      super(`${file}: ${why}`);
      Object.assign(this, { file, why });
    }
  }
  const kLoadSeconds = 15;
  async function fetchFile(name) {
    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), kLoadSeconds * 1000);
    let response;
    try {
      response = await fetch(name, { signal: abort.signal });
    } catch (error) {
      throw new LoadError(name, abort.signal.aborted ? `no answer within ${kLoadSeconds} s` :
        'the server did not answer');
    } finally {
      clearTimeout(timer);
    }
    if (!response.ok) throw new LoadError(name, `HTTP ${response.status} ${response.statusText}`.trim());
    return response.arrayBuffer();
  }
  async function innerFile(name, id) {
    const packed = $(id).textContent.trim();
    if (typeof DecompressionStream !== 'function') throw new LoadError(name, say.noSupport);
    const bytes = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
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
      script.onerror = () => reject(new LoadError('glimmerletterkite.js', 'not found or refused'));
      document.body.append(script);
    });
  }
  const failedBeforeStart = (event) => {
    if (!started && !troubled) showNotice(say.stopped(String(event.reason || event.message)));
  };
  window.addEventListener('error', failedBeforeStart);
  window.addEventListener('unhandledrejection', failedBeforeStart);
  async function load() {
    if (!oneFile && location.protocol === 'file:') {
      showNotice(say.fromDisk, false);
      return;
    }
    try {
      const [wasm, data] = await Promise.all(oneFile ?
        [innerFile('glimmerletterkite.wasm', 'glk-wasm'), innerFile('glimmerletterkite.data', 'glk-data')] :
        [fetchFile('glimmerletterkite.wasm'), fetchFile('glimmerletterkite.data')]);
      Module.wasmBinary = wasm;
      Module.getPreloadedPackage = () => data;
      await runProgram();
    } catch (error) {
      if (error instanceof LoadError) showNotice(say.fileFailed(error.file, error.why));
      else showNotice(say.stopped(String(error)));
      return;
    }
    setTimeout(() => {
      if (!started && !troubled) showNotice(say.notStarted(kLoadSeconds));
    }, kLoadSeconds * 1000);
  }
  load();

  // After a visit over the network the page starts offline too, from the files its
  // service worker keeps (a new build brings a new set, never a mix).
  if (!oneFile && 'serviceWorker' in navigator && /^https?:$/.test(location.protocol) &&
      params.get('offline') !== '0') {
    // Each start looks for a new build at once (browsers by themselves look later).
    navigator.serviceWorker.register('sw.js').then((registration) => registration.update())
      .catch(() => {});
  }

  // Buttons hand the keys back to the picture once used.
  const backToPicture = () => canvas.focus({ preventScroll: true });
  restart.addEventListener('click', () => {
    backToPicture();
    send({ restart: true });
  });
  mute.addEventListener('click', () => {
    backToPicture();
    speaker.setMuted(!speaker.muted);
    mute.setAttribute('aria-pressed', String(speaker.muted));
  });
  $('save-picture').addEventListener('click', () => {
    backToPicture();
    send({ shot: true });
  });
  const record = $('record');
  function toggleRecording() {
    recorder = recorder ? null : { frame() {} };
    record.setAttribute('aria-pressed', String(Boolean(recorder)));
    send({ record: Boolean(recorder) });
    if (recorder) tell(say.recording);
  }
  record.addEventListener('click', () => {
    backToPicture();
    toggleRecording();
  });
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

  // The keyboard: while the picture (or nothing) has the focus every key is the program's,
  // Tab included; Ctrl+Down arrow, which the program never sees, moves the focus to the
  // buttons. Ctrl+F5 saves a picture and Ctrl+F7 records, as on the desktop, where the
  // browser lets the page have them.
  const keysGoToProgram = () => {
    const element = document.activeElement;
    return !element || element === document.body || element === canvas;
  };
  window.addEventListener('keydown', (event) => {
    if (!keysGoToProgram()) return;
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key === 'ArrowDown') {
      event.preventDefault();
      const first = [...document.querySelectorAll('#touch-keys button, #bar button, #bar a')]
        .find((element) => element.offsetParent !== null);
      if (first) first.focus();
      return;
    }
    if (event.ctrlKey && !event.altKey && (event.key === 'F5' || event.key === 'F7')) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) {
        if (event.key === 'F5') send({ shot: true });
        else toggleRecording();
      }
      return;
    }
    if (!event.ctrlKey && !event.altKey && !event.metaKey) noteKey(event.key);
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

  // Touch keys: on a touch screen, or asked for with ?touch (?touch=0 hides them).
  function showTouchKeys(on) {
    touchKeys.hidden = !on;
    program.classList.toggle('with-touch-keys', on);
    touchToggle.setAttribute('aria-pressed', String(on));
  }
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
      noteKey(key);
      send({ key, code: codes[key] || '' });
    });
  }

  // The field hands over what it holds once the phone's keyboard has settled on it (any
  // layout, words from suggestions too); Enter, Esc and Backspace on an empty field are
  // keys of their own.
  function handOverField() {
    if (field.value) send({ text: field.value });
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
      send({ key: event.key, code: event.code });
      event.preventDefault();
    }
  });
  // On a touch screen a tap on the picture brings up the phone's keyboard.
  canvas.addEventListener('click', () => {
    if (!touchKeys.hidden) field.focus();
  });
})();
