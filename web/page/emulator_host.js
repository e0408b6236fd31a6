// The WebAssembly module behind plain JavaScript calls: ROM sets in, frames
// run, the picture, the sound and states out.

export const WIDTH = 224;
export const HEIGHT = 288;

// The board's seven inputs, as bits of kv_set_inputs.
export const BOARD_INPUTS = ['up', 'down', 'left', 'right', '1', '2', '3'];

export class EmulatorHost {
  static async create() {
    // createKelvoran comes from kelvoran.js, loaded by the page before this.
    const module = await globalThis.createKelvoran();
    return new EmulatorHost(module);
  }

  constructor(module) {
    this.module = module;
    this.samplesPerFrame = module._kv_samples_per_frame();
    this.runAheadFrames = 0;
  }

  // The names of a ROM set's nine files, in the order the board reads them.
  romFileNames() {
    const names = [];
    for (;;) {
      const name = this.module.UTF8ToString(this.module._kv_rom_file_name(names.length));
      if (!name) return names;
      names.push(name);
    }
  }

  // How many bytes of the file `name` the board reads; 0 for a name not in the set.
  romFileSize(name) {
    const index = this.romFileNames().indexOf(name);
    return index < 0 ? 0 : this.module._kv_rom_file_size(index);
  }

  // A zip (a File or Blob) as the program reads one: only the pieces its
  // reader asks for are read. Resolves to null when the set runs, otherwise
  // the program's message for it (the running set goes on).
  async openZip(setName, zip) {
    const m = this.module;
    this.withString(setName, (name) => m._kv_begin_zip(name, zip.size));
    for (;;) {
      const outcome = m._kv_open_set();
      if (outcome === 1) return null;
      if (outcome === 0) return m.UTF8ToString(m._kv_error());
      const offset = m._kv_wanted_offset();
      const bytes = new Uint8Array(await zip.slice(offset, offset + m._kv_wanted_length()).arrayBuffer());
      this.withBytes(bytes, (data, size) => m._kv_supply(offset, data, size));
    }
  }

  // files: [{name, bytes: Uint8Array}], from a zip named setName when
  // fromZip. Returns null when the set runs, otherwise the program's message
  // for it (the running set goes on).
  openRomSet(setName, files, fromZip = false) {
    const m = this.module;
    this.withString(setName, (name) => m._kv_begin_set(name, fromZip ? 1 : 0));
    for (const file of files) {
      this.withString(file.name, (name) =>
        this.withBytes(file.bytes, (data, size) => m._kv_add_rom_file(name, data, size)));
    }
    if (m._kv_open_set()) return null;
    return m.UTF8ToString(m._kv_error());
  }

  // The running set's nine files as the board read them ([{name, bytes}]),
  // or null if they cannot be read again.
  runningFiles() {
    const files = [];
    for (const [index, name] of this.romFileNames().entries()) {
      const pointer = this.module._kv_running_file(index);
      if (!pointer) return null;
      files.push({ name, bytes: new Uint8Array(this.module.HEAPU8.buffer, pointer, this.module._kv_rom_file_size(index)).slice() });
    }
    return files;
  }

  identity() { return this.module.UTF8ToString(this.module._kv_identity()); }

  // The control ("up", "1", "pause", ...) a virtual-key code or a gamepad
  // button drives in the program's default bindings; '' for none.
  controlForKey(virtualKey) { return this.module.UTF8ToString(this.module._kv_control_for_key(virtualKey)); }
  controlForButton(button) { return this.module.UTF8ToString(this.module._kv_control_for_button(button)); }

  setInputs(bits) { this.module._kv_set_inputs(bits); }
  // 0 to 3 frames, for every set opened from now on too.
  setRunAhead(frames) { this.runAheadFrames = frames; this.module._kv_set_run_ahead(frames); }
  runFrame() { this.module._kv_run_frame(); }
  // A frame again from a loaded state (rewind), without run-ahead.
  runFrameAlone() { this.module._kv_run_frame_alone(); }
  reset() { this.module._kv_reset(); }

  // A view of the last frame's picture, RGBA; valid until the next call into the module.
  picture() {
    const pointer = this.module._kv_picture_rgba();
    return new Uint8ClampedArray(this.module.HEAPU8.buffer, pointer, WIDTH * HEIGHT * 4);
  }

  // A view of the last frame's samples (signed 16-bit, mono, 48000 Hz).
  sound() {
    const pointer = this.module._kv_sound();
    return new Int16Array(this.module.HEAPU8.buffer, pointer, this.samplesPerFrame);
  }

  // The byte at an address of the board's memory (where its inputs are read).
  peek(address) { return this.module._kv_peek(address); }

  saveState() {
    const size = this.module._kv_save_state();
    const pointer = this.module._kv_state_data();
    return new Uint8Array(this.module.HEAPU8.buffer, pointer, size).slice();
  }

  // Null when loaded, otherwise why the state was refused (the machine is
  // unchanged). `where` names the bytes in a refusal ("slot 3"); what a stored
  // record claims as its length is judged before anything is copied.
  loadState(bytes, where = 'the state') {
    const claimed = Number(bytes?.byteLength ?? bytes?.length ?? 0);
    const tooLarge = this.withString(where, (name) => this.module._kv_state_too_large(name, claimed));
    if (tooLarge) return this.module.UTF8ToString(this.module._kv_error());
    if (bytes instanceof ArrayBuffer) bytes = new Uint8Array(bytes);
    if (!(bytes instanceof Uint8Array)) return 'not a Kelvoran state';
    const loaded = this.withBytes(bytes, (data, size) => this.module._kv_load_state(data, size));
    return loaded ? null : this.module.UTF8ToString(this.module._kv_error());
  }

  // A rewind's step: loadState's refusals, and the frame taken out of the run
  // as played (runFrameAlone shows it again).
  stepBackTo(bytes) {
    const loaded = this.withBytes(bytes, (data, size) => this.module._kv_step_back_to(data, size));
    return loaded ? null : this.module.UTF8ToString(this.module._kv_error());
  }

  // Keeps the running set's high scores: `entryText` the high-score entry
  // (the program's format), `saved` the bytes of the scores kept before or
  // null. {kept, message}: message says what was refused, or is ''.
  keepScores(entryText, saved) {
    const m = this.module;
    const bytes = saved ?? new Uint8Array(0);
    const kept = this.withString(entryText, (text) =>
      this.withBytes(bytes, (data, size) => m._kv_keep_scores(text, data, size, saved ? 1 : 0)));
    return { kept: kept === 1, message: m.UTF8ToString(m._kv_error()) };
  }

  // {bytes} when the scores changed since last asked (the saved-scores
  // file's bytes), {} when not, {error} when they cannot be saved.
  saveScores() {
    const m = this.module;
    const outcome = m._kv_save_scores();
    if (outcome < 0) return { error: m.UTF8ToString(m._kv_error()) };
    if (outcome === 0) return {};
    return { bytes: new Uint8Array(m.HEAPU8.buffer, m._kv_scores_data(), m._kv_scores_size()).slice() };
  }

  scoresNotStored() { this.module._kv_scores_not_stored(); }

  withString(text, use) {
    const m = this.module;
    const size = m.lengthBytesUTF8(text) + 1;
    const pointer = m._malloc(size);
    m.stringToUTF8(text, pointer, size);
    try { return use(pointer); } finally { m._free(pointer); }
  }

  withBytes(bytes, use) {
    const m = this.module;
    const pointer = m._malloc(Math.max(bytes.length, 1));
    m.HEAPU8.set(bytes, pointer);
    try { return use(pointer, bytes.length); } finally { m._free(pointer); }
  }
}
