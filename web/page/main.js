// The page: our game on opening, the picture at a whole-number scale, the
// sound, the controls, a player's own ROM sets, states and screenshots.
import { EmulatorHost, WIDTH, HEIGHT, BOARD_INPUTS } from './emulator_host.js';
import { Controls } from './controls.js';
import { TouchControls } from './touch_controls.js';
import { AudioOutput, webAudioMissing } from './audio_output.js';
import { gatherRomSet } from './rom_set_loader.js';
import { StateStore } from './state_store.js';

const FRAME_MS = 1000 / 60;
const MAX_CATCH_UP = 8; // frames run at once after a late display frame; beyond, the clock restarts

const $ = (id) => document.getElementById(id);
const canvas = $('picture');
const context2d = canvas.getContext('2d');
const image = new ImageData(WIDTH, HEIGHT);

function say(text, isError = false) {
  $('message').textContent = text;
  $('message').classList.toggle('error', isError);
}

// Our game's ROM set, served beside the page in game/.
async function fetchGameFiles(host) {
  return Promise.all(host.romFileNames().map(async (name) => {
    const response = await fetch(`game/${name}`);
    if (!response.ok) throw new Error(`Cannot fetch game/${name}: ${response.status}`);
    return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
  }));
}

class Page {
  constructor(host, audio, store) {
    this.host = host;
    this.audio = audio;
    this.store = store;
    this.controls = new Controls(host);
    this.paused = false;
    this.frames = 0; // run by the real-time loop since it was last started
    this.epoch = 0;
    this.coreMs = 0; // time inside runFrame, over this.frames
    this.lateRestarts = 0;
    this.firstPictureAt = null;
    this.opening = Promise.resolve();
    this.loop = this.loop.bind(this);
  }

  // --- Picture ------------------------------------------------------------
  draw() {
    image.data.set(this.host.picture());
    context2d.putImageData(image, 0, 0);
    if (this.firstPictureAt === null) this.firstPictureAt = performance.now();
  }

  // The largest whole-number scale in device pixels that fits the space the
  // page leaves for the picture, so every emulated pixel is the same size.
  fit() {
    const ratio = window.devicePixelRatio || 1;
    let width = window.innerWidth;
    let height = window.innerHeight;
    if (document.fullscreenElement !== $('screen')) { // the rest of the page and its margins take their share
      const others = ['message', 'bar', 'help', 'touch'].map((id) => $(id))
        .filter((e) => !e.hidden && getComputedStyle(e).display !== 'none')
        .reduce((sum, e) => sum + e.getBoundingClientRect().height + 8, 0);
      width = document.documentElement.clientWidth - 16;
      height -= others + 24;
    }
    const scale = Math.max(1, Math.floor(Math.min(width * ratio / WIDTH, height * ratio / HEIGHT)));
    canvas.style.width = `${WIDTH * scale / ratio}px`;
    canvas.style.height = `${HEIGHT * scale / ratio}px`;
  }

  // --- Running ------------------------------------------------------------
  step() {
    this.host.setInputs(this.controls.bits());
    const started = performance.now();
    this.host.runFrame();
    this.coreMs += performance.now() - started;
    this.audio.push(this.host.sound());
  }

  start() {
    this.epoch = performance.now();
    this.frames = 0;
    this.coreMs = 0;
    if (!this.looping) requestAnimationFrame(this.loop);
    this.looping = true;
  }

  // Paced by the clock, not by the display: each display frame runs the
  // frames that fell due since the last, so 60 a second on any refresh rate.
  loop(now) {
    requestAnimationFrame(this.loop);
    if (this.paused) return;
    let due = Math.floor((now - this.epoch) / FRAME_MS) - this.frames;
    if (due > MAX_CATCH_UP) { // the tab was hidden or the machine stalled
      this.epoch = now - this.frames * FRAME_MS;
      this.lateRestarts++;
      due = 1;
    }
    if (due <= 0) return;
    for (let i = 0; i < due; i++) this.step();
    this.frames += due;
    this.draw();
  }

  setPaused(paused) {
    this.paused = paused;
    $('pause').setAttribute('aria-pressed', String(paused));
    $('pause').textContent = paused ? 'Resume' : 'Pause';
    if (!paused) this.epoch = performance.now() - this.frames * FRAME_MS;
    say(paused ? 'Paused' : '');
  }

  // --- ROM sets and states --------------------------------------------------
  // files: the loose files, or zip: a File holding the set.
  async openSet(name, files, zip = null) {
    const refusal = zip ? await this.host.openZip(name, zip) : this.host.openRomSet(name, files);
    if (refusal) { say(refusal, true); return false; }
    say(`Playing ${name} (ROM set ${this.host.identity()})`);
    return true;
  }

  // One set at a time: a zip is read in several steps, and a second pick or
  // drop meanwhile waits for the first to be done.
  openPlayerSet(fileList) {
    const files = Array.from(fileList); // the picker's list empties when it is reset
    const open = () => this.openPlayerSetNow(files);
    this.opening = this.opening.then(open, open);
    return this.opening;
  }

  async openPlayerSetNow(fileList) {
    try {
      say('Reading the ROM set');
      const set = await gatherRomSet(fileList, (name) => this.host.romFileSize(name));
      await this.openSet(set.name, set.files, set.zip);
    } catch (error) {
      say(`Cannot read the ROM set: ${error.message || error}`, true);
    }
  }

  slot() { return Number($('slot').value); }

  async saveState() {
    if (!this.store) { say('This browser keeps no saved states (no IndexedDB).', true); return; }
    await this.store.save(this.host.identity(), this.slot(), this.host.saveState());
    say(`State saved in slot ${this.slot()}`);
  }

  async loadState() {
    if (!this.store) { say('This browser keeps no saved states (no IndexedDB).', true); return; }
    const bytes = await this.store.load(this.host.identity(), this.slot());
    if (!bytes) { say(`Slot ${this.slot()} is empty for this ROM set`, true); return; }
    const refusal = this.host.loadState(bytes, `slot ${this.slot()}`);
    if (refusal) say(`Cannot load the state in slot ${this.slot()}\n${refusal}`, true);
    else say(`State loaded from slot ${this.slot()}`);
  }

  screenshot() {
    const shot = document.createElement('canvas');
    shot.width = WIDTH; shot.height = HEIGHT;
    shot.getContext('2d').putImageData(image, 0, 0);
    shot.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `kelvoran-${this.host.identity()}-${Date.now()}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    }, 'image/png');
  }

  setVolume(percent) {
    $('volume').value = String(Math.max(0, Math.min(100, percent)));
    this.audio.setVolume(Number($('volume').value) / 100);
  }

  setMuted(muted) {
    this.audio.setMuted(muted);
    $('mute').setAttribute('aria-pressed', String(muted));
    $('mute').textContent = muted ? 'Unmute' : 'Mute';
  }

  action(name) {
    switch (name) {
      case 'pause': this.setPaused(!this.paused); break;
      case 'reset': this.host.reset(); say('Reset'); break;
      case 'save': this.saveState(); break;
      case 'load': this.loadState(); break;
      case 'slotdown': $('slot').selectedIndex = Math.max(0, $('slot').selectedIndex - 1); say(`Slot ${this.slot()}`); break;
      case 'slotup': $('slot').selectedIndex = Math.min($('slot').length - 1, $('slot').selectedIndex + 1); say(`Slot ${this.slot()}`); break;
      case 'volumedown': this.setVolume(Number($('volume').value) - 10); break;
      case 'volumeup': this.setVolume(Number($('volume').value) + 10); break;
      case 'mute': this.setMuted(!this.audio.muted); break;
      case 'screenshot': this.screenshot(); break;
      case 'frameadvance': if (this.paused) { this.step(); this.draw(); } break;
    }
  }

  startSound() {
    if (!this.audio.disabled) this.audio.start().catch((e) => say(`No sound: ${e.message}`, true));
  }

  // --- Wiring ---------------------------------------------------------------
  wire() {
    const typing = (target) => target.tagName === 'SELECT' || (target.tagName === 'INPUT' && target.type !== 'file');
    document.addEventListener('keydown', (event) => {
      this.startSound();
      if (typing(event.target) || event.ctrlKey || event.metaKey || event.altKey) return;
      if (this.controls.key(event, true)) { event.preventDefault(); return; }
      const action = this.controls.action(event);
      if (action && !event.repeat) { event.preventDefault(); this.action(action); }
    });
    document.addEventListener('keyup', (event) => { if (this.controls.key(event, false)) event.preventDefault(); });
    window.addEventListener('blur', () => this.controls.releaseKeys());
    document.addEventListener('pointerdown', () => this.startSound());

    // The bar's buttons are named for the actions they do.
    for (const action of ['pause', 'reset', 'mute', 'save', 'load', 'screenshot']) $(action).onclick = () => this.action(action);
    $('volume').oninput = () => this.setVolume(Number($('volume').value));
    $('fullscreen').onclick = () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else $('screen').requestFullscreen().catch((e) => say(`No full screen: ${e.message}`, true));
    };
    document.addEventListener('fullscreenchange', () => this.fit());
    $('open').onchange = (event) => { this.openPlayerSet(event.target.files); event.target.value = ''; };

    document.addEventListener('dragover', (event) => { event.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dragging');
      this.openPlayerSet(event.dataTransfer.files);
    });

    const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
    if (touchScreen) {
      $('touch').hidden = false;
      document.body.classList.add('touching');
    }
    const touch = new TouchControls($('touch'), this.controls);
    touch.onFirstTouch = () => this.startSound();
    window.addEventListener('resize', () => this.fit());
    this.fit();
    this.setVolume(80);
  }
}

// For the tests: runs of known frames, and what the page measured.
function testHooks(page) {
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  return {
    // Our game from power-on for `frames` frames with a key script
    // ('FRAME down|up KEY' lines, as kelvoran-headless reads them), the real-time
    // loop paused meanwhile. The last picture (RGBA) and all the sound (signed
    // 16-bit, little-endian), in base64.
    async runScript(frames, script) {
      const wasPaused = page.paused;
      page.paused = true;
      if (!(await page.openSet('game', await fetchGameFiles(page.host)))) throw new Error('game set refused');
      const events = script.split('\n').map((l) => l.replace(/#.*/, '').trim()).filter(Boolean).map((l) => {
        const [frame, direction, key] = l.split(/\s+/);
        const input = BOARD_INPUTS.indexOf(key);
        if (input < 0) throw new Error(`key script: ${key} is not a board input`);
        return { frame: Number(frame), down: direction === 'down', bit: 1 << input };
      });
      const sound = new Uint8Array(frames * page.host.samplesPerFrame * 2);
      let bits = 0;
      for (let frame = 0; frame < frames; frame++) {
        for (const e of events) if (e.frame === frame) bits = e.down ? bits | e.bit : bits & ~e.bit;
        page.host.setInputs(bits);
        page.host.runFrame();
        sound.set(new Uint8Array(page.host.sound().slice().buffer), frame * page.host.samplesPerFrame * 2);
      }
      const picture = page.host.picture().slice();
      page.draw();
      page.setPaused(wasPaused);
      return { picture: toBase64(picture), sound: toBase64(sound) };
    },
    picture: () => toBase64(page.host.picture().slice()),
    // Runs one frame with the held inputs (while paused).
    step() { page.step(); page.draw(); },
    bits: () => page.controls.bits(),
    peek: (address) => page.host.peek(address),
    identity: () => page.host.identity(),
    message: () => $('message').textContent,
    setPaused: (paused) => page.setPaused(paused),
    stats: () => ({
      frames: page.frames, elapsedMs: performance.now() - page.epoch, coreMs: page.coreMs,
      underruns: page.audio.underruns, audioRunning: page.audio.running, lateRestarts: page.lateRestarts,
      firstPictureMs: page.firstPictureAt,
    }),
    restartClock: () => { page.start(); },
  };
}

async function main() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This browser cannot run WebAssembly, which the emulator needs. Try a current browser.', true);
    return;
  }
  const audio = new AudioOutput();
  const missing = webAudioMissing();
  if (missing) audio.disabled = true;
  let store = null;
  try { store = typeof indexedDB !== 'undefined' ? await StateStore.open() : null; } catch { store = null; }
  const host = await EmulatorHost.create();
  const page = new Page(host, audio, store);
  page.wire();
  window.kelvoranTest = testHooks(page);
  if (await page.openSet('game', await fetchGameFiles(page.host))) {
    page.start();
    if (missing) say(`This browser has no ${missing}: the game plays without sound.`, true);
  }
}

main().catch((error) => say(`The emulator could not start: ${error.message}`, true));
