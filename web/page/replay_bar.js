// A run shared as a link and played back: the Share button's link, a link
// opened on the page (from its address, on loading or when it changes) played
// from power-on or its state as a replay, the bar to skip ahead or back, and
// taking over to play on from any point. While a replay plays, the board reads
// the replay's inputs; the player's keys reach it again once they take over.
import { BOARD_INPUTS } from './emulator_host.js';
import { ReplayLinks, playTime, replayTextIn } from './replay_link.js';

const SEEK_CHUNK = 240; // frames run between two looks at the page while skipping

class ReplayPlayer {
  constructor(links, host, frames) {
    this.links = links;
    this.host = host;
    this.frames = frames;
    this.frame = 0; // the next frame to run
  }

  // Before the next frame: the reset when it has one; the inputs to hold.
  inputs() {
    const bits = this.links.before(this.frame);
    if (bits & 0x80) this.host.reset();
    return bits & 0x7f;
  }

  get ended() { return this.frame >= this.frames; }
}

export class ReplaySession {
  // elements: the bar (#replay) with its .position text, .seek range and
  // .takeover button; the Share button and the box (#share-box) its link
  // shows in.
  constructor(page, elements, say) {
    this.page = page;
    this.host = page.host;
    this.links = new ReplayLinks(page.host);
    this.elements = elements;
    this.say = say;
    this.player = null;
    this.seeking = null;
    this.restarting = false;
    elements.takeover.onclick = () => this.takeOver();
    elements.seek.oninput = () => { elements.position.textContent = this.positionText(Number(elements.seek.value)); };
    elements.seek.onchange = () => this.seek(Number(elements.seek.value));
    elements.share.onclick = () => this.share();
    window.addEventListener('hashchange', () => this.openFromAddress());
  }

  // --- Sharing --------------------------------------------------------------
  async share() {
    const text = await this.links.playedText();
    const link = `${location.origin}${location.pathname}${location.search}#replay=${text}`;
    const { box, link: field } = this.elements;
    field.value = link;
    box.hidden = false;
    field.select();
    let copied = false;
    try { await navigator.clipboard.writeText(link); copied = true; } catch (error) { /* shown to copy by hand */ }
    const frames = this.links.playedFrames();
    this.say(`Replay link ${copied ? 'copied' : 'made (copy it from the box)'}: ${frames} frames (${playTime(frames)}), ${link.length} characters`);
    return link;
  }

  // --- Opening ----------------------------------------------------------------
  // The link in the page's address, if it has one.
  async openFromAddress() {
    const text = replayTextIn(location.hash);
    return text === null ? false : this.open(text);
  }

  // Plays the replay in `link` (or its text) on the set it needs: the
  // running one, or a set kept in this browser. A link that is refused, or
  // one whose set is not here, leaves the running game as it was.
  async open(link) {
    const refusal = this.links.open(link);
    if (refusal) { this.say(`Cannot play the replay link: ${refusal}`, true); return false; }
    const needed = this.links.set();
    if (this.host.identity() !== needed) {
      const kept = this.page.kept.store ? await this.page.kept.store.get(needed).catch(() => null) : null;
      if (!kept) {
        this.say(`Cannot play the replay link: ${this.links.refusal()} (drop it on the page, then open the link again)`, true);
        return false;
      }
      if (!(await this.page.kept.choose(needed))) return false;
    }
    this.links.take();
    if (!(await this.restart())) return false;
    this.host.setRunAhead(0); // the replay's own frames, not ones guessed ahead
    this.showBar(true);
    const frames = this.player.frames;
    this.say(`Playing a replay: ${frames} frames (${playTime(frames)}) on ROM set ${needed}. Skip with the bar, or take over to play on.`);
    return true;
  }

  // The replay from its start: the set from power-on (its high scores neither
  // restored nor kept, as in a playback), then its state if it has one.
  async restart() {
    const { running, host } = this.page;
    const files = host.runningFiles();
    if (!running || !files) { this.say('Cannot play the replay: the ROM set cannot be read again', true); return false; }
    this.restarting = true;
    const opened = await this.page.openSet(running.name, files, null, false, running.fromZip).finally(() => { this.restarting = false; });
    if (!opened) return false;
    const state = this.links.startState();
    if (state) {
      const refused = host.loadState(state, "the replay's state");
      if (refused) { this.say(`Cannot play the replay: ${refused}`, true); return false; }
    }
    this.player = new ReplayPlayer(this.links, host, this.links.frames());
    this.page.replay = this.player;
    this.page.history.clear();
    this.page.draw();
    return true;
  }

  // --- Playing ------------------------------------------------------------------
  // After each frame the page runs while the replay plays.
  ran() {
    const player = this.player;
    if (!player) return;
    player.frame++;
    if (!this.seeking) this.showPosition();
    if (player.ended && !this.seeking) this.end();
  }

  // A rewind's step back: the replay goes back with it.
  steppedBack() {
    if (this.player && this.player.frame > 0) this.player.frame--;
    this.showPosition();
  }

  // Runs the replay to frame `target` (0 to its end) as fast as the page can,
  // from its start again when the target is behind; paused meanwhile.
  async seek(target) {
    if (!this.player || this.seeking) return;
    const player = this.player;
    target = Math.max(0, Math.min(player.frames, Math.round(target)));
    const wasPaused = this.page.paused;
    this.page.paused = true;
    this.seeking = (async () => {
      if (target < player.frame && !(await this.restart())) return;
      const running = this.player;
      while (running.frame < target && this.player === running) {
        const until = Math.min(target, running.frame + SEEK_CHUNK);
        while (running.frame < until) {
          this.host.setInputs(running.inputs());
          this.host.runFrame();
          running.frame++;
        }
        this.showPosition();
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
    })();
    await this.seeking;
    this.seeking = null;
    this.page.history.clear(); // the frames skipped are not kept for rewinding
    this.page.draw();
    this.showPosition();
    if (this.player && this.player.ended) { this.end(); return; }
    this.page.setPaused(wasPaused);
  }

  // The replay has played to its end: paused on its last picture, the controls the player's.
  end() {
    const frames = this.player.frames;
    this.takeOver(false);
    this.page.setPaused(true);
    this.say(`The replay ended after ${frames} frames (${playTime(frames)}). Resume to play on from here.`);
  }

  // The page goes where the replay cannot follow (a state loaded, another set
  // opened): it ends there, quietly. Not while the replay itself starts again.
  leave() {
    if (!this.restarting) this.takeOver(false);
  }

  // From here on the player's own keys drive the board; the run goes on, and
  // a share then holds the replay's part and theirs.
  takeOver(tell = true) {
    if (!this.player) return;
    const at = this.player.frame;
    this.player = null;
    this.page.replay = null;
    this.host.setRunAhead(this.page.settings.runAhead);
    this.showBar(false);
    if (tell) this.say(`You took over at frame ${at}: the controls are yours`);
  }

  // --- The bar -------------------------------------------------------------------
  showBar(shown) {
    this.elements.bar.hidden = !shown;
    if (shown) {
      this.elements.seek.max = String(this.player.frames);
      this.showPosition();
    }
    this.page.fit();
  }

  positionText(frame) {
    const frames = this.player ? this.player.frames : 0;
    return `Replay: frame ${frame} of ${frames} (${playTime(frame)} of ${playTime(frames)})`;
  }

  showPosition() {
    if (!this.player) return;
    this.elements.seek.value = String(this.player.frame);
    this.elements.position.textContent = this.positionText(this.player.frame);
  }
}

// A key script's inputs ('FRAME down|up KEY' lines of board inputs) as a
// function of the frame: the bits held before it.
function bitsOfScript(script) {
  const bits = [];
  let held = 0;
  const events = script.split('\n').map((l) => l.replace(/#.*/, '').trim()).filter(Boolean).map((l) => {
    const [frame, direction, key] = l.split(/\s+/);
    return { frame: Number(frame), down: direction === 'down', bit: 1 << BOARD_INPUTS.indexOf(key) };
  }).sort((a, b) => a.frame - b.frame);
  return (frame) => {
    while (bits.length <= frame) {
      for (const e of events) if (e.frame === bits.length) held = e.down ? held | e.bit : held & ~e.bit;
      bits.push(held);
    }
    return bits[frame];
  };
}

// For the tests: a run played through the page's own frame loop from power-on
// with a key script's inputs (as if the keys were pressed), its pictures at
// `shown` frames (RGBA in base64); and the replay's state.
export function replayTestHooks(page, session) {
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  return {
    // keepScores: the high scores kept as in play (restored into the game).
    async playScriptLive(frames, script, keepScores = false, shown = []) {
      const wasPaused = page.paused;
      page.paused = true;
      if (!(await page.openSet(page.running.name, page.host.runningFiles(), null, keepScores, page.running.fromZip))) throw new Error('set refused');
      page.host.setRunAhead(0);
      const bitsAt = bitsOfScript(script);
      const controls = page.controls.bits;
      let frame = 0;
      const pictures = {};
      page.controls.bits = () => bitsAt(frame);
      try {
        for (; frame < frames; frame++) {
          page.step();
          if (shown.includes(frame + 1)) pictures[frame + 1] = toBase64(page.host.picture().slice());
        }
      } finally {
        page.controls.bits = controls;
      }
      page.host.setRunAhead(page.settings.runAhead);
      page.draw();
      page.setPaused(wasPaused);
      return pictures;
    },
    replay: () => ({ playing: !!session.player, frame: session.player ? session.player.frame : null,
      frames: session.player ? session.player.frames : null, barShown: !session.elements.bar.hidden }),
    seekReplay: (frame) => session.seek(frame),
    takeOver: () => session.takeOver(),
    playedFrames: () => session.links.playedFrames(),
    playedWrites: () => session.links.playedWrites(),
  };
}
