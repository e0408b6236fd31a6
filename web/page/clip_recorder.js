// The Clip button: the picture and the sound recorded as they are played,
// with the browser's MediaRecorder, to WebM (MP4 where the browser records
// no WebM). The picture is drawn, three times its size pixel for pixel, on a
// canvas of the recorder's own, so nothing the page shows over or around it
// (the recording mark) is ever in the clip; the sound is taken from the
// board's sound before the volume, so the clip has it as the board made it.
// A recorder's WebM says nothing of its duration: it is written in (webm.js).
import { withDuration } from './webm.js';
import { CLIP_SCALE } from './history_clip.js';

const TYPES = ['video/webm;codecs=vp9,opus', 'video/webm;codecs=vp8,opus', 'video/webm',
  'video/mp4;codecs=avc1,mp4a.40.2', 'video/mp4'];

export function clipType() {
  if (typeof MediaRecorder === 'undefined') return null;
  return TYPES.find((type) => MediaRecorder.isTypeSupported(type)) || null;
}

export class ClipRecorder {
  // source: the page's canvas; audio: its AudioOutput.
  constructor(source, audio) {
    this.source = source;
    this.audio = audio;
    this.recorder = null;
    this.frames = 0;
  }

  get recording() { return this.recorder !== null; }

  // Resolves to '' or what the clip lacks (no sound), rejects when it cannot record.
  async start() {
    const type = clipType();
    if (!type) throw new Error('this browser cannot record video (no MediaRecorder)');
    this.canvas = document.createElement('canvas');
    this.canvas.width = this.source.width * CLIP_SCALE;
    this.canvas.height = this.source.height * CLIP_SCALE;
    this.context = this.canvas.getContext('2d');
    this.context.imageSmoothingEnabled = false;
    this.frame();
    const stream = this.canvas.captureStream(60);
    let lacks = '';
    const sound = await this.audio.tap().catch((e) => { lacks = `no sound in the clip: ${e.message}`; return null; });
    if (sound) for (const track of sound.getAudioTracks()) stream.addTrack(track);
    this.type = type;
    this.chunks = [];
    this.frames = 0;
    this.recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: 4000000, audioBitsPerSecond: 96000 });
    this.recorder.ondataavailable = (event) => { if (event.data.size) this.chunks.push(event.data); };
    this.stopped = new Promise((resolve) => { this.recorder.onstop = resolve; });
    this.recorder.start(1000);
    this.startedAt = performance.now();
    return lacks;
  }

  // After each picture drawn while recording.
  frame() {
    if (!this.context) return;
    this.context.drawImage(this.source, 0, 0, this.canvas.width, this.canvas.height);
    if (this.recorder) this.frames++;
  }

  // Resolves to {blob, extension, frames, durationMs}: the clip, its
  // duration written in when it is WebM.
  async stop() {
    const recorder = this.recorder;
    this.recorder = null;
    recorder.stop();
    await this.stopped;
    for (const track of recorder.stream.getTracks()) track.stop();
    this.audio.untap();
    this.context = null;
    const webm = this.type.startsWith('video/webm');
    let blob = new Blob(this.chunks, { type: this.type.replace(/;.*/, '') });
    let durationMs = performance.now() - this.startedAt;
    if (webm) {
      const mended = withDuration(new Uint8Array(await blob.arrayBuffer()));
      if (mended.patched) {
        blob = new Blob([mended.bytes], { type: 'video/webm' });
        durationMs = mended.durationMs;
      }
    }
    return { blob, extension: webm ? 'webm' : 'mp4', frames: this.frames, durationMs };
  }
}
