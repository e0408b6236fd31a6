// Records kept in the browser's IndexedDB, by key: saved states (one per ROM
// set identity and slot, holding the same bytes as the program's state
// files), high scores (one per ROM set, the program's saved-scores file) and
// a player's own ROM sets.
// Each kind has a database of its own, so that a page of another build that
// knows only one of them still opens it.
function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

class RecordStore {
  static async open(database, store) {
    const opening = indexedDB.open(database, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(store);
    return new this(await request(opening), store);
  }

  constructor(db, store) { this.db = db; this.store = store; }

  // Resolves once the record is written for good (a full or refusing
  // storage rejects, with the browser's reason).
  put(key, record) {
    const transaction = this.db.transaction(this.store, 'readwrite');
    transaction.objectStore(this.store).put(record, key);
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error('the browser refused to keep it'));
    });
  }

  get(key) { return request(this.db.transaction(this.store, 'readonly').objectStore(this.store).get(key)); }

  remove(key) { return request(this.db.transaction(this.store, 'readwrite').objectStore(this.store).delete(key)); }

  // Every record with its key: [{key, record}].
  async entries() {
    const store = this.db.transaction(this.store, 'readonly').objectStore(this.store);
    const [keys, records] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    return keys.map((key, i) => ({ key, record: records[i] }));
  }
}

export class StateStore extends RecordStore {
  static open() { return super.open('kelvoran', 'states'); }

  key(identity, slot) { return `${identity}/${slot}`; }

  save(identity, slot, bytes) { return this.put(this.key(identity, slot), { bytes, saved: Date.now() }); }

  // The slot's bytes, or null if nothing was saved there for this set.
  async load(identity, slot) {
    const record = await this.get(this.key(identity, slot));
    return record ? record.bytes : null;
  }
}

// A player's own ROM sets, by identity: the nine files' bytes as the board
// read them, the name the player knew the set by and whether it came out of a zip.
export class SetStore extends RecordStore {
  static open() { return super.open('kelvoran-sets', 'sets'); }
}

export class ScoreStore extends RecordStore {
  static open() { return super.open('kelvoran-scores', 'scores'); }

  save(identity, bytes) { return this.put(identity, { bytes, saved: Date.now() }); }

  // The record kept for the set (whatever it holds), or null for none.
  async load(identity) { return (await this.get(identity)) ?? null; }
}
