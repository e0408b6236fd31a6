// The running set's high scores from visit to visit, as the program keeps
// them from run to run: the module keeps them with the program's own code
// (the set's high-score entry, the saved-scores file and its checks), and
// the saved file's bytes live in IndexedDB. They are stored whenever they
// change (looked at every few seconds of play) and when the page is hidden
// or left. A record that is damaged or of another set is refused with the
// program's words and left as it is; storage that refuses leaves the game
// playing, the page saying the scores are not kept.
const LARGEST_RECORD = 64 * 1024; // past any saved-scores file: more is judged on its first bytes

export class ScoreKeeper {
  constructor(host, store, say, entry) {
    this.host = host;
    this.store = store; // null: the browser keeps nothing
    this.say = say;
    this.entry = entry; // the text of the page's high-score entry; null: none
    this.kept = false; // scores kept for the running set
    this.keeping = Promise.resolve();
    this.failed = false;
  }

  // Our game's entry, served beside the page; null when it cannot be had.
  static async fetchEntry() {
    try {
      const response = await fetch('highscore/deep-lantern.ini');
      return response.ok ? await response.text() : null;
    } catch {
      return null;
    }
  }

  // After a set opens. Resolves to what there is to say ("" for nothing).
  async begin() {
    this.kept = false;
    if (this.entry === null) return '';
    let record = null;
    if (this.store) {
      try { record = await this.store.load(this.host.identity()); } catch (error) {
        return `High scores are not kept in this browser: ${error.message || error}`;
      }
    }
    let bytes = null;
    if (record !== null) {
      const held = record && record.bytes;
      bytes = held instanceof Uint8Array ? held : held instanceof ArrayBuffer ? new Uint8Array(held) : new Uint8Array(0);
      bytes = bytes.subarray(0, LARGEST_RECORD + 1);
    }
    const { kept, message } = this.host.keepScores(this.entry, bytes);
    this.kept = kept;
    if (kept && !this.store) return 'High scores are not kept: this browser keeps no data for the page (no IndexedDB).';
    return message;
  }

  // Stores the scores if they changed; one store at a time.
  keep() {
    this.keeping = this.keeping.then(() => this.keepNow());
    return this.keeping;
  }

  async keepNow() {
    if (!this.kept || !this.store) return;
    const saved = this.host.saveScores();
    if (saved.error) { this.report(saved.error); return; }
    if (!saved.bytes) return;
    try {
      await this.store.save(this.host.identity(), saved.bytes);
      this.failed = false;
    } catch (error) {
      this.host.scoresNotStored(); // tried again at the next look
      this.report(`High scores not kept: the browser refused to store them (${error.message || error.name || error})`);
    }
  }

  report(text) {
    if (this.failed) return; // said once, not every few seconds
    this.failed = true;
    this.say(text, true);
  }
}
