// A player's own ROM sets kept in the browser from visit to visit: each set
// opened from their files is kept (its nine files as the board read them),
// listed with its name and identity, and can be played again or removed. A
// record that is not a whole set (damaged, or written by something else) is
// listed as such, refused when chosen, and removable.
const IDENTITY = /^[0-9A-F]{8}$/;

export class KeptSets {
  // store: a SetStore, or null when the browser keeps nothing.
  constructor(list, host, store, say) {
    this.list = list;
    this.host = host;
    this.store = store;
    this.say = say;
    this.onChoose = null; // (record) => opens it
  }

  // Why the record cannot be a set this board plays, or null.
  problem(key, record) {
    if (!record || typeof record !== 'object' || !Array.isArray(record.files)) return 'it is not a ROM set record';
    if (typeof record.name !== 'string' || !record.name) return 'it has no name';
    if (record.identity !== key || !IDENTITY.test(key)) return 'its identity is missing or wrong';
    const names = this.host.romFileNames();
    if (record.files.length !== names.length) return `it does not hold the ${names.length} files`;
    for (const [i, name] of names.entries()) {
      const file = record.files[i];
      if (!file || file.name !== name || !(file.bytes instanceof Uint8Array) || file.bytes.length !== this.host.romFileSize(name)) {
        return `its file ${name} is missing or damaged`;
      }
    }
    return null;
  }

  // Keeps the running set under `name`; null when kept, otherwise why not.
  async keepRunning(name, fromZip) {
    if (!this.store) return 'this browser keeps no data';
    const files = this.host.runningFiles();
    if (!files) return 'its files cannot be read again';
    const identity = this.host.identity();
    try {
      await this.store.put(identity, { name, identity, fromZip, files, saved: Date.now() });
    } catch (error) {
      return error.message || error.name || String(error);
    }
    await this.show();
    return null;
  }

  // The record's set opened, or refused with a message (the game going on).
  async choose(key) {
    let record;
    try { record = await this.store.get(key); } catch (error) { record = null; }
    const problem = this.problem(key, record);
    if (problem) { this.say(`Cannot play the kept ROM set ${key}: ${problem}. Remove it from the list.`, true); return false; }
    return this.onChoose(record);
  }

  async remove(key) {
    try { await this.store.remove(key); } catch (error) {
      this.say(`Cannot remove the kept ROM set ${key}: ${error.message || error.name || error}`, true);
      return;
    }
    this.say(`Kept ROM set ${key} removed`);
    await this.show();
  }

  // The list as kept now; hidden when nothing is kept.
  async show() {
    let entries = [];
    if (this.store) {
      try { entries = await this.store.entries(); } catch (error) { entries = []; }
    }
    const items = entries.map(({ key, record }) => {
      const item = document.createElement('li');
      const damaged = this.problem(String(key), record);
      const label = document.createElement('span');
      label.textContent = damaged ? `${key} (damaged: ${damaged})` : `${record.name} (ROM set ${key})`;
      item.dataset.identity = String(key);
      if (damaged) item.classList.add('damaged');
      item.append(label, this.button('Play', () => this.choose(key)), this.button('Remove', () => this.remove(key)));
      return item;
    });
    this.list.querySelector('ul').replaceChildren(...items);
    this.list.hidden = items.length === 0;
  }

  button(text, onclick) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    button.onclick = onclick;
    return button;
  }
}
