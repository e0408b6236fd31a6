// The page: our game on opening, the picture at a whole-number scale, the
// sound, the controls, a player's own ROM sets, states and screenshots.
import { EmulatorHost, WIDTH, HEIGHT, BOARD_INPUTS } from './emulator_host.js';
import { Controls } from './controls.js';
import { TouchControls } from './touch_controls.js';
import { AudioOutput, webAudioMissing } from './audio_output.js';
import { gatherRomSet } from './rom_set_loader.js';
import { ScoreStore, SetStore, StateStore } from './state_store.js';
import { KeptSets } from './kept_sets.js';
import { KeyBindings, keyName } from './key_bindings.js';
import { SettingsPanel } from './settings_panel.js';
import { ScoreKeeper } from './score_keeper.js';
import { RewindHistory } from './rewind_history.js';
import { loadSettings, saveSettings } from './settings.js';
import { UpdateNotice } from './update_notice.js';
import { ClipRecorder } from './clip_recorder.js';
import { HistoryClip, CLIP_SECONDS, frameHash } from './history_clip.js';
import { ReplaySession, replayTestHooks } from './replay_bar.js';

const FRAME_MS = 1000 / 60;
const MAX_CATCH_UP = 8; // frames run at once after a late display frame; beyond, the clock restarts
const SCORE_LOOK_FRAMES = 300; // how often the high scores are looked at to be stored
const FIRE_BUZZ_MS = 15;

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
  constructor(host, audio, store, scores, sets) {
    this.host = host;
    this.audio = audio;
    this.store = store;
    this.scores = scores;
    this.settings = loadSettings();
    this.settingsRefused = false;
    this.bindings = new KeyBindings(host, this.settings.keys);
    this.controls = new Controls(host, this.bindings);
    this.kept = new KeptSets($('kept'), host, sets, say);
    this.kept.onChoose = (record) => this.playKept(record);
    this.running = null; // the running set's name and whether it came out of a zip
    this.paused = false;
    this.frames = 0; // run by the real-time loop since it was last started
    this.epoch = 0;
    this.coreMs = 0; // time inside runFrame, over this.frames
    this.lateRestarts = 0;
    this.firstPictureAt = null;
    this.opening = Promise.resolve();
    this.loop = this.loop.bind(this);
    this.history = new RewindHistory(this.settings.rewindSeconds * 60); // its newest: the state before the frame shown
    this.rewinding = false; // the rewind key or the touch button held
    this.rewindHeld = new Set(); // which of them: 'key', 'touch'
    this.clip = new ClipRecorder(canvas, audio);
    this.historyClip = new HistoryClip();
    this.replay = null; // the replay playing, whose inputs the board reads (replay_bar.js)
  }

  // --- Picture ------------------------------------------------------------
  draw() {
    image.data.set(this.host.picture());
    context2d.putImageData(image, 0, 0);
    if (this.firstPictureAt === null) this.firstPictureAt = performance.now();
    if (this.clip.recording) this.clip.frame();
  }

  // The largest whole-number scale in device pixels that fits the space the
  // page leaves for the picture, so every emulated pixel is the same size.
  fit() {
    const ratio = window.devicePixelRatio || 1;
    let width = window.innerWidth;
    let height = window.innerHeight;
    // A phone held sideways has the touch controls beside the picture and
    // the bar under them, further down the page.
    const sideways = document.body.classList.contains('touching') && matchMedia('(orientation: landscape)').matches;
    if (document.fullscreenElement !== $('screen')) { // the rest of the page and its margins take their share
      const others = (sideways ? ['message', 'update'] : ['message', 'update', 'bar', 'help', 'touch', 'replay', 'share-box']).map((id) => $(id))
        .filter((e) => !e.hidden && getComputedStyle(e).display !== 'none')
        .reduce((sum, e) => sum + e.getBoundingClientRect().height + 8, 0);
      const sides = sideways ? 2 * (Math.max(...Array.from($('touch').children, (e) => e.getBoundingClientRect().width)) + 24) : 0;
      width = document.documentElement.clientWidth - 16 - sides;
      height -= others + (sideways ? 12 : 24);
    }
    const scale = Math.max(1, Math.floor(Math.min(width * ratio / WIDTH, height * ratio / HEIGHT)));
    canvas.style.width = `${WIDTH * scale / ratio}px`;
    canvas.style.height = `${HEIGHT * scale / ratio}px`;
  }

  // --- Running ------------------------------------------------------------
  // One frame forward, or while the rewind key is held one back.
  // bits: the board's inputs for the frame (those held, unless given).
  step(bits = this.controls.bits()) {
    if (this.rewinding) { this.stepBack(); return; }
    if (this.replay) bits = this.replay.inputs();
    // Beside the state, how the frame is played: its inputs and run-ahead.
    if (this.settings.rewind) this.history.push(this.host.saveState(), bits | (this.host.runAheadFrames << 7));
    this.host.setInputs(bits);
    const started = performance.now();
    this.host.runFrame();
    this.coreMs += performance.now() - started;
    if (this.replay) this.replays.ran();
    this.audio.push(this.host.sound());
  }

  // Back to the frame before the one shown: its state loaded and the frame
  // run again, with the inputs it had, for its picture (heard by nobody).
  stepBack() {
    if (this.history.length < 2) { say('Cannot rewind further'); return; }
    const refusal = this.host.stepBackTo(this.history.pop());
    if (refusal) { this.history.clear(); say(`Rewind stopped: ${refusal}`, true); return; }
    this.host.setInputs(this.history.lastTag() & 0x7f);
    this.host.runFrameAlone();
    if (this.replay) this.replays.steppedBack();
  }

  // source: 'key' or 'touch'; rewinding while either is held.
  setRewinding(held, source = 'key') {
    if (held && !this.settings.rewind) { say('not rewound: rewind is off', true); return; }
    if (held) this.rewindHeld.add(source); else this.rewindHeld.delete(source);
    if (this.rewindHeld.size > 0 === this.rewinding) return;
    this.rewinding = this.rewindHeld.size > 0;
    say(this.rewinding ? 'Rewinding' : '');
  }

  // The rewind settings as kept: off keeps nothing; a new length keeps what
  // of the history fits in it.
  applyRewind() {
    if (!this.settings.rewind) { this.history.clear(); this.rewindHeld.clear(); this.rewinding = false; }
    this.history.resize(this.settings.rewindSeconds * 60);
  }

  // --- Clips ----------------------------------------------------------------
  download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  clipName(what, extension) { return `kelvoran-${this.host.identity()}-${what}-${Date.now()}.${extension}`; }

  // The Clip button: recording starts, and stops with the clip downloaded.
  async toggleClip() {
    if (this.clipBusy) return;
    this.clipBusy = true;
    try {
      if (!this.clip.recording) {
        const lacks = await this.clip.start();
        $('rec').hidden = false;
        $('clip').textContent = 'Stop clip';
        $('clip').setAttribute('aria-pressed', 'true');
        say(lacks ? `Recording a clip (${lacks})` : 'Recording a clip', !!lacks);
        return;
      }
      $('rec').hidden = true;
      $('clip').textContent = 'Clip';
      $('clip').setAttribute('aria-pressed', 'false');
      const made = await this.clip.stop();
      this.lastClip = made;
      const name = this.clipName('clip', made.extension);
      this.download(made.blob, name);
      say(`Clip saved: ${name} (${(made.durationMs / 1000).toFixed(1)} s)`);
    } catch (error) {
      say(`No clip: ${error.message || error}`, true);
    } finally {
      this.clipBusy = false;
    }
  }

  // Last 30 s: what the history holds of them, played again and downloaded.
  async lastSeconds(options = {}) {
    if (!this.settings.rewind) { say('No clip of the last seconds: rewind is off, so none are kept', true); return null; }
    say('Making a clip of the last seconds');
    try {
      const made = await this.historyClip.make(this.history, this.host.runningFiles(), {
        ...options, onProgress: (f) => say(`Making a clip of the last seconds: ${Math.round(f * 100)} %`),
      });
      const name = this.clipName(`last-${CLIP_SECONDS}s`, 'webm');
      this.download(made.blob, name);
      say(`Clip saved: ${name} (the last ${(made.durationMs / 1000).toFixed(1)} s${made.sound ? '' : ', without sound: this browser encodes none'})`);
      return made;
    } catch (error) {
      say(`No clip of the last seconds: ${error.message || error}`, true);
      return null;
    }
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
    for (let i = 0; i < due && !this.paused; i++) this.step(); // a replay's end pauses
    if (this.rewinding) { this.frames += due; this.draw(); return; }
    if (Math.floor((this.frames + due) / SCORE_LOOK_FRAMES) > Math.floor(this.frames / SCORE_LOOK_FRAMES)) this.scores.keep();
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
  // keepScores false: a key script's run, which starts from nothing as the
  // program's playback does, neither restoring nor storing high scores.
  // fromZip: loose files that came out of a zip of that name (a kept set).
  async openSet(name, files, zip = null, keepScores = true, fromZip = false) {
    await this.scores.keep(); // the running set's, before it goes
    const refusal = zip ? await this.host.openZip(name, zip) : this.host.openRomSet(name, files, fromZip);
    if (refusal) { say(refusal, true); return false; }
    this.replays.leave(); // a set from power-on: a replay playing ends (unless it is starting again)
    this.running = { name, fromZip: fromZip || !!zip };
    this.history.clear(); // another set's states, or from before a fresh start
    const playing = `Playing ${name} (ROM set ${this.host.identity()})`;
    say(playing);
    if (keepScores) {
      const said = await this.scores.begin();
      if (said) say(`${playing}\n${said}`, true);
    } else {
      this.scores.kept = false; // the module keeps none for a set just opened
    }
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
      if (!(await this.openSet(set.name, set.files, set.zip))) return;
      const notKept = await this.kept.keepRunning(set.name, !!set.zip);
      if (notKept) say(`${$('message').textContent}\nThis ROM set is not kept in the browser: ${notKept}`, true);
    } catch (error) {
      say(`Cannot read the ROM set: ${error.message || error}`, true);
    }
  }

  // A kept set played again. If its bytes no longer make the set it was kept
  // as, it is refused and the set that ran before goes on from where it was.
  async playKept(record) {
    const before = { ...this.running, files: this.host.runningFiles(), state: this.host.saveState() };
    if (!(await this.openSet(record.name, record.files, null, true, record.fromZip === true))) return false;
    if (this.host.identity() === record.identity) return true;
    const found = this.host.identity();
    if (before.files && (await this.openSet(before.name, before.files, null, true, before.fromZip))) this.host.loadState(before.state);
    say(`Cannot play the kept ROM set ${record.identity}: its files are damaged (they now make ROM set ${found}). Remove it from the list.`, true);
    return false;
  }

  slot() { return Number($('slot').value); }

  async saveState() {
    if (!this.store) { say('This browser keeps no saved states (no IndexedDB).', true); return; }
    const slot = this.slot();
    try {
      await this.store.save(this.host.identity(), slot, this.host.saveState());
    } catch (error) {
      say(`State not saved in slot ${slot}: the browser refused to store it (${error.message || error.name || error})`, true);
      return;
    }
    say(`State saved in slot ${slot}`);
  }

  async loadState() {
    if (!this.store) { say('This browser keeps no saved states (no IndexedDB).', true); return; }
    let bytes;
    try { bytes = await this.store.load(this.host.identity(), this.slot()); } catch (error) {
      say(`Cannot read slot ${this.slot()} from the browser: ${error.message || error.name || error}`, true);
      return;
    }
    if (!bytes) { say(`Slot ${this.slot()} is empty for this ROM set`, true); return; }
    const refusal = this.host.loadState(bytes, `slot ${this.slot()}`);
    if (refusal) { say(`Cannot load the state in slot ${this.slot()}\n${refusal}`, true); return; }
    this.replays.leave(); // the replay cannot follow the jump: the controls are the player's
    say(`State loaded from slot ${this.slot()}`);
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
    $('volume').value = String(Math.max(0, Math.min(100, Math.round(percent))));
    this.audio.setVolume(Number($('volume').value) / 100);
    this.keepSetting('volume', Number($('volume').value));
  }

  setMuted(muted) {
    this.audio.setMuted(muted);
    $('mute').setAttribute('aria-pressed', String(muted));
    $('mute').textContent = muted ? 'Unmute' : 'Mute';
    this.keepSetting('muted', muted);
  }

  setRunAhead(frames) {
    $('runahead').value = String(frames);
    this.host.setRunAhead(frames);
    this.keepSetting('runAhead', frames);
  }

  setSlot(slot) {
    $('slot').value = String(slot);
    this.keepSetting('slot', slot);
  }

  keepSetting(name, value) {
    if (this.settings[name] === value && typeof value !== 'object') return;
    this.settings[name] = value;
    const refusal = saveSettings(this.settings);
    if (refusal && !this.settingsRefused) say(refusal, true);
    this.settingsRefused = refusal !== null;
  }

  action(name) {
    switch (name) {
      case 'pause': this.setPaused(!this.paused); break;
      case 'reset': this.host.reset(); say('Reset'); break;
      case 'save': this.saveState(); break;
      case 'load': this.loadState(); break;
      case 'slotdown': this.setSlot(Math.max(0, this.slot() - 1)); say(`Slot ${this.slot()}`); break;
      case 'slotup': this.setSlot(Math.min(9, this.slot() + 1)); say(`Slot ${this.slot()}`); break;
      case 'volumedown': this.setVolume(Number($('volume').value) - 10); break;
      case 'volumeup': this.setVolume(Number($('volume').value) + 10); break;
      case 'mute': this.setMuted(!this.audio.muted); break;
      case 'screenshot': this.screenshot(); break;
      case 'frameadvance': if (this.paused) { this.step(); this.draw(); } break;
      case 'clip': this.toggleClip(); break;
    }
  }

  // The help line with the keys as they are bound now.
  showKeys() {
    const keys = (control) => this.bindings.keysOf(control).map(keyName).join(' or ') || '(no key)';
    const directions = ['up', 'down', 'left', 'right'];
    const moves = directions.every((d) => keys(d) === `${d[0].toUpperCase()}${d.slice(1)} arrow`) ? 'arrows' : directions.map(keys).join(', ');
    $('help').textContent = `Keys: ${moves} swim, ${keys('2')} flashes the lamp, ${keys('3')} puts in a coin, ${keys('1')} starts. ` +
      'Drop a ROM set (a zip or its nine files) on the page to play it.';
  }

  startSound() {
    if (!this.audio.disabled) this.audio.start().catch((e) => say(`No sound: ${e.message}`, true));
  }

  // --- Wiring ---------------------------------------------------------------
  wire() {
    const typing = (target) => target.tagName === 'SELECT' || (target.tagName === 'INPUT' && target.type !== 'file');
    document.addEventListener('keydown', (event) => {
      this.startSound();
      if ($('settings').open || typing(event.target) || event.ctrlKey || event.metaKey || event.altKey) return;
      if (this.controls.key(event, true)) { event.preventDefault(); return; }
      if (this.controls.control(event) === 'rewind') { event.preventDefault(); if (!event.repeat) this.setRewinding(true); return; }
      const action = this.controls.action(event);
      if (action && !event.repeat) { event.preventDefault(); this.action(action); }
    });
    document.addEventListener('keyup', (event) => {
      if (this.controls.key(event, false)) event.preventDefault();
      else if (this.controls.control(event) === 'rewind') this.setRewinding(false);
    });
    window.addEventListener('blur', () => { this.controls.releaseKeys(); this.setRewinding(false); this.setRewinding(false, 'touch'); });
    document.addEventListener('pointerdown', () => this.startSound());

    // The bar's buttons are named for the actions they do.
    for (const action of ['pause', 'reset', 'mute', 'save', 'load', 'screenshot']) $(action).onclick = () => this.action(action);
    $('volume').oninput = () => this.setVolume(Number($('volume').value));
    $('slot').onchange = () => this.setSlot(this.slot());
    $('runahead').onchange = () => this.setRunAhead(Number($('runahead').value));
    // Leaving or hiding the page is its quit: the scores are stored then.
    document.addEventListener('visibilitychange', () => { if (document.hidden) this.scores.keep(); });
    window.addEventListener('pagehide', () => this.scores.keep());
    // On a phone the whole page goes full screen, its touch controls with it,
    // held the way it is held now where the browser lets a page lock that;
    // where it does not, the page simply goes on as it is.
    $('fullscreen').onclick = () => {
      if (document.fullscreenElement) { document.exitFullscreen().catch(() => {}); return; }
      const touching = document.body.classList.contains('touching');
      const target = touching ? document.documentElement : $('screen');
      if (!target.requestFullscreen) { say('This browser has no full screen', true); return; }
      target.requestFullscreen().then(() => {
        const orientation = screen.orientation;
        if (touching && orientation && orientation.lock) orientation.lock(orientation.type).catch(() => {});
      }, (e) => say(`No full screen: ${e.message}`, true));
    };
    const panel = new SettingsPanel($('settings'), this.bindings, this.settings, (name, value) => {
      this.keepSetting(name, value);
      if (name === 'keys') this.showKeys();
      if (name === 'rewind' || name === 'rewindSeconds') this.applyRewind();
    });
    $('settings-open').onclick = () => { this.controls.releaseKeys(); panel.open(); };
    document.addEventListener('fullscreenchange', () => this.fit());
    $('open').onchange = (event) => { this.openPlayerSet(event.target.files); event.target.value = ''; };

    document.addEventListener('dragover', (event) => { event.preventDefault(); document.body.classList.add('dragging'); });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dragging');
      this.openPlayerSet(event.dataTransfer.files);
    });

    this.replays = new ReplaySession(this, {
      bar: $('replay'), position: $('replay').querySelector('.position'), seek: $('replay').querySelector('.seek'),
      takeover: $('replay').querySelector('.takeover'), share: $('share'), box: $('share-box'), link: $('share-box').querySelector('input'),
    }, say);

    const touchScreen = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
    if (touchScreen) {
      $('touch').hidden = false;
      document.body.classList.add('touching');
    }
    const touch = new TouchControls($('touch'), this.controls);
    touch.onFirstTouch = () => this.startSound();
    touch.onFire = () => { if (this.settings.vibrate && navigator.vibrate) navigator.vibrate(FIRE_BUZZ_MS); };
    touch.onRewind = (held) => this.setRewinding(held, 'touch');
    // Clips: recorded while played, or made of the last seconds.
    $('clip').onclick = () => { this.startSound(); this.toggleClip(); };
    $('last-seconds').onclick = () => this.lastSeconds();
    window.addEventListener('resize', () => this.fit());
    this.fit();
    this.showKeys();
    const kept = this.settings;
    this.setVolume(kept.volume);
    this.setMuted(kept.muted);
    this.setRunAhead(kept.runAhead);
    this.setSlot(kept.slot);
  }
}

// A key script's lines ('FRAME down|up KEY', as kelvoran-headless reads
// them) as {frame, down, bit} for the board's input bits.
function scriptEvents(script) {
  return script.split('\n').map((l) => l.replace(/#.*/, '').trim()).filter(Boolean).map((l) => {
    const [frame, direction, key] = l.split(/\s+/);
    const input = BOARD_INPUTS.indexOf(key);
    if (input < 0) throw new Error(`key script: ${key} is not a board input`);
    return { frame: Number(frame), down: direction === 'down', bit: 1 << input };
  });
}

// For the tests: runs of known frames, and what the page measured.
function testHooks(page, updates) {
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
    // keepScores: the high scores kept as in play, not as in a playback.
    async runScript(frames, script, keepScores = false) {
      const wasPaused = page.paused;
      page.paused = true;
      if (!(await page.openSet('game', await fetchGameFiles(page.host), null, keepScores))) throw new Error('game set refused');
      page.host.setRunAhead(0); // frame by frame as the runner plays them

      const events = scriptEvents(script);
      const sound = new Uint8Array(frames * page.host.samplesPerFrame * 2);
      let bits = 0;
      for (let frame = 0; frame < frames; frame++) {
        for (const e of events) if (e.frame === frame) bits = e.down ? bits | e.bit : bits & ~e.bit;
        page.host.setInputs(bits);
        page.host.runFrame();
        sound.set(new Uint8Array(page.host.sound().slice().buffer), frame * page.host.samplesPerFrame * 2);
      }
      const picture = page.host.picture().slice();
      page.host.setRunAhead(page.settings.runAhead);
      page.draw();
      page.setPaused(wasPaused);
      return { picture: toBase64(picture), sound: toBase64(sound) };
    },
    picture: () => toBase64(page.host.picture().slice()),
    // Our game from power-on played as the page plays it (the rewind history
    // kept, while paused) for `frames` frames of a key script; the hash of
    // each frame's picture and sound, and the last picture. Optionally with
    // run-ahead for a stretch ({from, to, frames}) and a reset before a frame.
    async playScript(frames, script, { runAhead = null, resetAt = -1 } = {}) {
      page.setPaused(true);
      if (!(await page.openSet('game', await fetchGameFiles(page.host), null, false))) throw new Error('game set refused');
      page.host.setRunAhead(0); // frame by frame as the runner plays them
      const events = scriptEvents(script);
      const hashes = [];
      let bits = 0;
      for (let frame = 0; frame < frames; frame++) {
        for (const e of events) if (e.frame === frame) bits = e.down ? bits | e.bit : bits & ~e.bit;
        if (runAhead && frame === runAhead.from) page.host.setRunAhead(runAhead.frames);
        if (runAhead && frame === runAhead.to) page.host.setRunAhead(0);
        if (frame === resetAt) page.host.reset();
        page.step(bits);
        hashes.push(frameHash(page.host.picture(), page.host.sound()));
      }
      page.draw();
      page.host.setRunAhead(page.settings.runAhead);
      return { hashes, picture: toBase64(page.host.picture().slice()) };
    },
    // The clip of the last seconds, with the hash of each frame played again.
    async lastSeconds() {
      const made = await page.lastSeconds({ hashes: true });
      return made && { frames: made.frames, durationMs: made.durationMs, sound: made.sound, hashes: made.hashes, bytes: made.blob.size };
    },
    lastClip: () => page.lastClip && { frames: page.lastClip.frames, durationMs: page.lastClip.durationMs, extension: page.lastClip.extension,
      bytes: page.lastClip.blob.size },
    recording: () => page.clip.recording,
    // Runs one frame with the held inputs (while paused).
    step() { page.step(); page.draw(); },
    bits: () => page.controls.bits(),
    rewindFrames: () => page.history.length,
    rewindBytes: () => page.history.older.reduce((n, d) => n + d.length, page.history.newest ? page.history.newest.length : 0),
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
    // The high scores: stored now (as when the page is left), and whether
    // they are kept for the running set.
    keepScores: () => page.scores.keep(),
    scoresKept: () => page.scores.kept,
    // The service worker's side: whether it controls the page, the notice of a
    // new build shown, and a check for one.
    offlineReady: async () => !!(await navigator.serviceWorker.ready) && !!navigator.serviceWorker.controller,
    updateShown: () => !$('update').hidden,
    checkForUpdate: () => updates.check(),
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
  // All at once: the module, the browser's stores and the high-score entry.
  const opened = (kind) => (typeof indexedDB !== 'undefined' ? kind.open().catch(() => null) : Promise.resolve(null));
  const [host, store, scoreStore, setStore, entry] = await Promise.all([EmulatorHost.create(), opened(StateStore),
    opened(ScoreStore), opened(SetStore), ScoreKeeper.fetchEntry()]);
  const scores = new ScoreKeeper(host, scoreStore, say, entry);
  const page = new Page(host, audio, store, scores, setStore);
  page.wire();
  const updates = new UpdateNotice($('update'), say);
  window.kelvoranTest = { ...testHooks(page, updates), ...replayTestHooks(page, page.replays) };
  page.kept.show();
  if (await page.openSet('game', await fetchGameFiles(page.host))) {
    await page.replays.openFromAddress(); // a shared run, when the page was opened from its link
    page.start();
    if (missing) say(`This browser has no ${missing}: the game plays without sound.`, true);
  }
  // After the game is running, so that keeping the files never slows its start.
  await updates.register();
}

main().catch((error) => say(`The emulator could not start: ${error.message}`, true));
