// The page around the program: shows its pictures on the canvas and its text screen as
// text, sounds its tones with Web Audio, and hands it the touch keys, the text typed into
// the field and "Start again". The program (glimmerletterkite.js) takes the keyboard's
// key-downs itself.
'use strict';

(() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const screenText = document.getElementById('screen-text');
  const status = document.getElementById('status');
  const restart = document.getElementById('restart');
  const mute = document.getElementById('mute');
  const touchToggle = document.getElementById('touch-toggle');
  const touchKeys = document.getElementById('touch-keys');
  const field = document.getElementById('type-field');

  let firstPicture = true;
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
  }

  // The text screen's cursor, blinked by the browser's compositor (so the page's own thread
  // draws no frame for it) at the VGA's rate, which the program hands over: on for the
  // first half of each cycle, counted from the page's start as the program's clock is.
  const cursor = document.getElementById('cursor');
  let blink = null;
  function blinkCursor(cycleMs) {
    if (blink) blink.cancel();
    blink = cursor.animate(
      [{ opacity: 1, easing: 'step-end' }, { opacity: 0, offset: 0.5, easing: 'step-end' },
        { opacity: 1 }],
      { duration: cycleMs, iterations: Infinity });
    blink.startTime = 0;
  }
  function moveCursor(column, row, rgb) {
    cursor.hidden = column === 0;
    if (cursor.hidden) return;
    cursor.style.left = `${(column - 1) * 1.25}%`;
    cursor.style.top = `${((row - 1) * 16 + 13) / 4}%`;
    cursor.style.background = `#${rgb.toString(16).padStart(6, '0')}`;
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

  window.Module = {
    glkPaint: paint,
    glkCursor: moveCursor,
    glkCursorBlink: blinkCursor,
    glkText: (text) => {
      screenText.textContent = text === null ? 'Graphics screen' : text;
    },
    glkInput: input,
    speaker,
    onProgramStart: () => {
      restart.hidden = true;
      status.textContent = '';
    },
    onProgramEnd: (code) => {
      status.textContent = `The program ended (exit code ${code}).`;
      restart.hidden = false;
    },
    onAbort: (what) => {
      status.textContent = `The program stopped: ${what}`;
    },
  };

  restart.addEventListener('click', () => {
    restart.blur();
    send({ restart: true });
  });
  mute.addEventListener('click', () => {
    mute.blur();
    speaker.setMuted(!speaker.muted);
    mute.setAttribute('aria-pressed', String(speaker.muted));
  });

  // Touch keys: on a touch screen, or asked for with ?touch (?touch=0 hides them).
  function showTouchKeys(on) {
    touchKeys.hidden = !on;
    document.getElementById('program').classList.toggle('with-touch-keys', on);
    touchToggle.setAttribute('aria-pressed', String(on));
  }
  const asked = new URLSearchParams(location.search).get('touch');
  showTouchKeys(asked !== null ? asked !== '0' : matchMedia('(pointer: coarse)').matches);
  touchToggle.addEventListener('click', () => {
    touchToggle.blur();
    showTouchKeys(touchKeys.hidden);
  });

  const codes = { ' ': 'Space', Enter: 'Enter', Escape: 'Escape', Backspace: 'Backspace' };
  for (const button of touchKeys.querySelectorAll('button[data-key]')) {
    // The keys never take the focus, so a phone's keyboard stays up for the field.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      const key = button.dataset.key;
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
