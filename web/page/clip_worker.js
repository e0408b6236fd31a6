// The last seconds of play made into a clip, away from the page's thread:
// a machine of its own (the module again, in this worker) plays the frames
// again from the states the page's history kept, each frame from its own
// state with the inputs and run-ahead it had, so the pictures and the sound
// are those played, whatever happened meanwhile (a reset, a state loaded).
// WebCodecs encodes them (VP9, or VP8, and Opus) and webm.js writes the file.
//
// In: {files: [{name, bytes}], first, differences, tags, scale, hashes}
// Out: {progress: 0..1}, then {clip: Uint8Array, frames, durationMs, sound,
//       hashes?} or {error}.
/* global createKelvoran */
importScripts('kelvoran.js');

const WIDTH = 224;
const HEIGHT = 288;
const FPS = 60;
const FRAME_US = 1e6 / FPS;
const KEY_INTERVAL = 2 * FPS; // a key frame (and a cluster) every two seconds
const SAMPLE_RATE = 48000;

let modulePromise = null;

function withBytes(m, bytes, use) {
  const pointer = m._malloc(Math.max(bytes.length, 1));
  m.HEAPU8.set(bytes, pointer);
  try { return use(pointer, bytes.length); } finally { m._free(pointer); }
}
function withString(m, text, use) {
  const size = m.lengthBytesUTF8(text) + 1;
  const pointer = m._malloc(size);
  m.stringToUTF8(text, pointer, size);
  try { return use(pointer); } finally { m._free(pointer); }
}

async function videoConfig(width, height) {
  for (const [codec, name] of [['vp09.00.10.08', 'V_VP9'], ['vp8', 'V_VP8']]) {
    const config = { codec, width, height, bitrate: 4000000, framerate: FPS, latencyMode: 'quality' };
    try {
      if ((await VideoEncoder.isConfigSupported(config)).supported) return { config, name };
    } catch { /* not this one */ }
  }
  return null;
}

async function audioConfig() {
  if (typeof AudioEncoder === 'undefined') return null;
  const config = { codec: 'opus', sampleRate: SAMPLE_RATE, numberOfChannels: 1, bitrate: 96000 };
  try {
    return (await AudioEncoder.isConfigSupported(config)).supported ? config : null;
  } catch { return null; }
}

async function makeClip({ files, first, differences, tags, scale, hashes }) {
  if (typeof VideoEncoder === 'undefined') throw new Error('this browser has no video encoder (WebCodecs)');
  const { writeWebm } = await import('./webm.js');
  const { xorInto } = await import('./rewind_history.js');
  const { frameHash } = await import('./history_clip.js');
  if (!modulePromise) modulePromise = createKelvoran();
  const m = await modulePromise;

  withString(m, 'rom-set', (name) => m._kv_begin_set(name, 0));
  for (const file of files) withString(m, file.name, (name) => withBytes(m, file.bytes, (data, size) => m._kv_add_rom_file(name, data, size)));
  if (!m._kv_open_set()) throw new Error(m.UTF8ToString(m._kv_error()));
  const samplesPerFrame = m._kv_samples_per_frame();

  const width = WIDTH * scale;
  const height = HEIGHT * scale;
  const video = await videoConfig(width, height);
  if (!video) throw new Error('this browser cannot encode VP9 or VP8 video');
  const audio = await audioConfig();

  const videoChunks = [];
  const audioChunks = [];
  let failure = null;
  const fail = (error) => { failure = failure || error; };
  const copy = (chunk) => { const data = new Uint8Array(chunk.byteLength); chunk.copyTo(data); return data; };
  const videoEncoder = new VideoEncoder({
    output: (chunk) => videoChunks.push({ timestamp: chunk.timestamp, key: chunk.type === 'key', data: copy(chunk) }),
    error: fail,
  });
  videoEncoder.configure(video.config);
  let audioDescription = null;
  const audioEncoder = audio && new AudioEncoder({
    output: (chunk, metadata) => {
      if (metadata?.decoderConfig?.description && !audioDescription) {
        audioDescription = new Uint8Array(metadata.decoderConfig.description instanceof ArrayBuffer
          ? metadata.decoderConfig.description : metadata.decoderConfig.description.buffer).slice();
      }
      audioChunks.push({ timestamp: chunk.timestamp, data: copy(chunk) });
    },
    error: fail,
  });
  if (audioEncoder) audioEncoder.configure(audio);

  // The picture at its own size, then scaled by whole pixels (nearest
  // neighbour) to the clip's.
  const small = new OffscreenCanvas(WIDTH, HEIGHT);
  const smallContext = small.getContext('2d');
  const big = new OffscreenCanvas(width, height);
  const bigContext = big.getContext('2d');
  bigContext.imageSmoothingEnabled = false;
  const image = new ImageData(WIDTH, HEIGHT);

  const state = first.slice();
  const frames = tags.length;
  const frameHashes = hashes ? [] : null;
  let runAhead = -1;
  for (let k = 0; k < frames; k++) {
    if (failure) throw failure;
    if (k > 0) xorInto(differences[k - 1], state); // state k-1 becomes state k
    if (!withBytes(m, state, (data, size) => m._kv_load_state(data, size))) throw new Error(m.UTF8ToString(m._kv_error()));
    const tag = tags[k];
    if ((tag >> 7) !== runAhead) { runAhead = tag >> 7; m._kv_set_run_ahead(runAhead); }
    m._kv_set_inputs(tag & 0x7f);
    m._kv_run_frame();
    const picture = new Uint8Array(m.HEAPU8.buffer, m._kv_picture_rgba(), WIDTH * HEIGHT * 4);
    const sound = new Int16Array(m.HEAPU8.buffer, m._kv_sound(), samplesPerFrame);
    if (frameHashes) frameHashes.push(frameHash(picture, sound));

    image.data.set(picture);
    smallContext.putImageData(image, 0, 0);
    bigContext.drawImage(small, 0, 0, width, height);
    const frame = new VideoFrame(big, { timestamp: Math.round(k * FRAME_US), duration: Math.round(FRAME_US) });
    videoEncoder.encode(frame, { keyFrame: k % KEY_INTERVAL === 0 });
    frame.close();
    if (audioEncoder) {
      const samples = new Float32Array(samplesPerFrame);
      for (let i = 0; i < samplesPerFrame; i++) samples[i] = sound[i] / 32768;
      const data = new AudioData({ format: 'f32', sampleRate: SAMPLE_RATE, numberOfFrames: samplesPerFrame, numberOfChannels: 1,
        timestamp: Math.round(k * FRAME_US), data: samples });
      audioEncoder.encode(data);
      data.close();
    }
    // The encoders run on their own; a few frames ahead of them is enough.
    while (videoEncoder.encodeQueueSize > 8 && !failure) await new Promise((r) => setTimeout(r, 1));
    if (k % 60 === 0) postMessage({ progress: k / frames });
  }
  await videoEncoder.flush();
  if (audioEncoder) await audioEncoder.flush();
  if (failure) throw failure;
  videoEncoder.close();
  if (audioEncoder) audioEncoder.close();

  const durationMs = frames * 1000 / FPS;
  const clip = writeWebm({
    video: { codec: video.name, width, height, frameMicroseconds: FRAME_US, chunks: videoChunks },
    audio: audioEncoder ? { codec: 'A_OPUS', sampleRate: SAMPLE_RATE, channels: 1, description: audioDescription, chunks: audioChunks } : null,
    durationMs,
  });
  return { clip, frames, durationMs, sound: !!audioEncoder, hashes: frameHashes };
}

self.onmessage = async (event) => {
  try {
    const made = await makeClip(event.data);
    postMessage(made, [made.clip.buffer]);
  } catch (error) {
    postMessage({ error: error.message || String(error) });
  }
};
