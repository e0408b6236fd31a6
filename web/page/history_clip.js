// "Last 30 s": the last seconds the rewind history holds, made into a WebM
// clip by a worker (clip_worker.js) that plays them again on a machine of its
// own, so the game plays on undisturbed while it is made.
export const CLIP_SECONDS = 30;
export const CLIP_SCALE = 3; // 672 x 864, as the program's clips

// A frame's picture and sound as one number (FNV-1a), for the tests to
// compare the frames played again with those shown.
export function frameHash(picture, sound) {
  let h = 0x811c9dc5;
  for (let i = 0; i < picture.length; i++) h = Math.imul(h ^ picture[i], 0x01000193);
  for (let i = 0; i < sound.length; i++) h = Math.imul(h ^ (sound[i] & 0xffff), 0x01000193);
  return h >>> 0;
}

export class HistoryClip {
  constructor() {
    this.worker = null;
    this.busy = false;
  }

  // history: the page's RewindHistory; files: the running set's files.
  // onProgress(fraction). Resolves to {blob, frames, durationMs, sound,
  // hashes}; rejects with why not.
  make(history, files, { seconds = CLIP_SECONDS, hashes = false, onProgress = () => {} } = {}) {
    if (this.busy) return Promise.reject(new Error('a clip is being made already'));
    if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') {
      return Promise.reject(new Error('this browser cannot make clips in the background'));
    }
    if (!files) return Promise.reject(new Error('the running ROM set cannot be read again'));
    const { first, differences, tags } = history.window(seconds * 60);
    if (!first) return Promise.reject(new Error('the rewind history is empty'));
    if (!this.worker) this.worker = new Worker('clip_worker.js');
    this.busy = true;
    return new Promise((resolve, reject) => {
      this.worker.onmessage = (event) => {
        const reply = event.data;
        if (reply.progress !== undefined) { onProgress(reply.progress); return; }
        this.busy = false;
        if (reply.error) { reject(new Error(reply.error)); return; }
        resolve({ ...reply, blob: new Blob([reply.clip], { type: 'video/webm' }) });
      };
      this.worker.onerror = (event) => { this.busy = false; this.worker = null; reject(new Error(event.message || 'the clip worker failed')); };
      this.worker.postMessage({ files, first, differences, tags, scale: CLIP_SCALE, hashes });
    });
  }
}
