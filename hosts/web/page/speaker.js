// The PC speaker: a square wave, faded in and out so that tones come and go without
// clicks, its edges rounded by a low-pass, shaped as the program's host kit says.
export const speaker = {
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
  recordings: 0,  // how many video recordings take the speaker's sound now
  recordingOutput: null,  // the stream they take it from, beside the speaker's output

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
  // The speaker's sound as a stream, for a video recording: an output beside the one to
  // the loudspeakers, taken after the low-pass, so that the recording has the tones as they
  // sound (none while muted). While a recording takes it the audio keeps running through
  // silences, for a stream whose audio stops would stall the recording. Null without Web
  // Audio.
  takeRecordingStream() {
    this.unlock();
    if (!this.audio || !this.audio.createMediaStreamDestination) return null;
    if (!this.recordingOutput) {
      this.recordingOutput = this.audio.createMediaStreamDestination();
      this.output.connect(this.recordingOutput);
    }
    this.recordings += 1;
    clearTimeout(this.idleTimer);
    if (this.audio.state === 'suspended') this.audio.resume();
    return this.recordingOutput.stream;
  },
  releaseRecordingStream() {
    this.recordings = Math.max(0, this.recordings - 1);
    if (this.audio && !this.voice && !this.recordings) this.idleAfterAWhile();
  },
  idleAfterAWhile() {
    clearTimeout(this.idleTimer);
    this.idleTimer = setTimeout(() => {
      if (!this.voice && !this.recordings && this.audio.state === 'running') this.audio.suspend();
    }, 2000);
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
      this.idleAfterAWhile();
    }
  },
};

// Browsers let a page sound only after a key or a touch: the first one wakes the speaker.
export function wakeOnFirstInput() {
  const unlock = () => speaker.unlock();
  for (const type of ['keydown', 'pointerdown', 'touchend']) {
    window.addEventListener(type, unlock, true);
  }
}
