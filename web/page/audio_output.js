// The sound's way out: an AudioWorklet fed one frame of samples at a time,
// behind a gain for the volume and mute. Browsers start audio only after a
// key press or a touch, so start() is called from the first one.

export function webAudioMissing() {
  if (typeof AudioContext === 'undefined') return 'Web Audio';
  if (typeof AudioWorkletNode === 'undefined') return 'Web Audio worklets';
  return null;
}

export class AudioOutput {
  constructor() {
    this.context = null;
    this.node = null;
    this.gain = null;
    this.volume = 1;
    this.muted = false;
    this.underruns = 0;
    this.starting = null;
  }

  get running() { return this.node !== null && this.context.state === 'running'; }

  start() {
    if (this.starting) return this.starting;
    this.starting = (async () => {
      this.context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
      await this.context.audioWorklet.addModule('sound_worklet.js');
      this.node = new AudioWorkletNode(this.context, 'board-sound', { outputChannelCount: [1] });
      this.node.port.onmessage = (event) => { this.underruns = event.data.underruns; };
      this.gain = new GainNode(this.context);
      this.node.connect(this.gain).connect(this.context.destination);
      this.applyGain();
      if (this.context.state !== 'running') await this.context.resume();
    })();
    return this.starting;
  }

  // One frame's signed 16-bit samples.
  push(samples) {
    if (!this.node) return;
    const frame = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; i++) frame[i] = samples[i] / 32768;
    this.node.port.postMessage(frame, [frame.buffer]);
  }

  // The board's sound as a media stream, before the volume and mute (for a
  // clip); the sound is started if it was not.
  async tap() {
    if (this.disabled) throw new Error('this browser has no Web Audio');
    await this.start();
    if (!this.tapNode) {
      this.tapNode = new MediaStreamAudioDestinationNode(this.context, { channelCount: 1 });
      this.node.connect(this.tapNode);
    }
    return this.tapNode.stream;
  }

  untap() {
    if (!this.tapNode) return;
    this.node.disconnect(this.tapNode);
    this.tapNode = null;
  }

  setVolume(volume) { this.volume = volume; this.applyGain(); }
  setMuted(muted) { this.muted = muted; this.applyGain(); }
  applyGain() { if (this.gain) this.gain.gain.value = this.muted ? 0 : this.volume; }
}
