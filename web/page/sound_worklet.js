// The board's sound in the audio thread: frames of samples arrive from the
// page and play from a ring buffer. Playback starts once six frames are
// queued; after that, a quantum that finds too few samples is an underrun,
// counted and reported to the page.
const CAPACITY = 48000; // one second
const START_LEVEL = 4800; // six frames: 100 ms, room for a late display frame
const HIGH_LEVEL = 9600; // twelve frames: beyond this the oldest are dropped

class BoardSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(CAPACITY);
    this.read = 0;
    this.count = 0;
    this.playing = false;
    this.underruns = 0;
    this.port.onmessage = (event) => this.push(event.data);
  }

  push(samples) {
    for (let i = 0; i < samples.length; i++) {
      this.ring[(this.read + this.count) % CAPACITY] = samples[i];
      if (this.count < CAPACITY) this.count++; else this.read = (this.read + 1) % CAPACITY;
    }
    if (this.count > HIGH_LEVEL) { // the page ran ahead (a tab brought back): catch up
      const dropped = this.count - START_LEVEL;
      this.read = (this.read + dropped) % CAPACITY;
      this.count -= dropped;
    }
    if (!this.playing && this.count >= START_LEVEL) this.playing = true;
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.playing) { out.fill(0); return true; }
    const n = Math.min(out.length, this.count);
    for (let i = 0; i < n; i++) out[i] = this.ring[(this.read + i) % CAPACITY];
    out.fill(0, n);
    this.read = (this.read + n) % CAPACITY;
    this.count -= n;
    if (n < out.length) {
      this.underruns++;
      this.playing = false; // wait for six frames again
      this.port.postMessage({ underruns: this.underruns });
    }
    return true;
  }
}

registerProcessor('board-sound', BoardSound);
