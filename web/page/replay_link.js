// Replay links through the module: the run as played packed into a link's
// text (the browser's raw deflate where it has one), and a link opened and
// read frame by frame. The format itself is the module's (the program's own
// C++), so the page, the program and the headless runner read links alike.

export const STORED = 0;
export const DEFLATED = 1;

// The text after "#replay=" in a page's address, or null when there is none.
export function replayTextIn(hash) {
  const at = hash.indexOf('replay=');
  return at < 0 ? null : hash.slice(at + 'replay='.length);
}

// "M:SS" of `frames` at 60 a second.
export function playTime(frames) {
  const seconds = Math.floor(frames / 60);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

async function deflateRaw(bytes) {
  if (typeof CompressionStream !== 'function') return null;
  try {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  } catch (error) {
    return null; // a browser without raw deflate: the body goes as it is
  }
}

export class ReplayLinks {
  constructor(host) {
    this.host = host;
    this.module = host.module;
  }

  // The run as played since the set opened (or a state was loaded), as a link's text.
  async playedText() {
    const m = this.module;
    const size = m._kv_replay_body_size();
    const body = new Uint8Array(m.HEAPU8.buffer, m._kv_replay_body(), size).slice();
    const packed = await deflateRaw(body);
    const [packing, bytes] = packed ? [DEFLATED, packed] : [STORED, body];
    return this.host.withBytes(bytes, (data, length) => m.UTF8ToString(m._kv_replay_text(packing, data, length)));
  }

  playedFrames() { return this.module._kv_played_frames(); }
  playedWrites() { return this.module._kv_played_writes(); }

  // Reads a link (or its text), the machine untouched: null when it holds a
  // replay, otherwise the reason it is refused.
  open(link) {
    const m = this.module;
    if (this.host.withString(link, (text) => m._kv_replay_open(text))) return null;
    return m.UTF8ToString(m._kv_error());
  }

  // Of the replay last opened: the set it needs, and the line saying so when
  // the running set is another ('' when it is that one).
  set() { return this.module.UTF8ToString(this.module._kv_replay_set()); }
  refusal() { return this.module.UTF8ToString(this.module._kv_replay_refusal()); }
  // It becomes the replay played, which the calls below read: its length,
  // its state, its frames.
  take() { this.module._kv_replay_take(); }
  frames() { return this.module._kv_replay_frames(); }
  startState() {
    const m = this.module;
    const size = m._kv_replay_state_size();
    return size ? new Uint8Array(m.HEAPU8.buffer, m._kv_replay_state(), size).slice() : null;
  }
  // Before frame `frame`: the writes the run had there put in, and the
  // inputs' bits to hold returned, 0x80 a reset first.
  before(frame) { return this.module._kv_replay_before(frame); }
}
