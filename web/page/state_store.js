// Saved states in the browser's IndexedDB: one record per ROM set identity
// and slot, holding the same bytes as the program's state files.
const DATABASE = 'kelvoran';
const STORE = 'states';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

export class StateStore {
  static async open() {
    const opening = indexedDB.open(DATABASE, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(STORE);
    return new StateStore(await request(opening));
  }

  constructor(db) { this.db = db; }

  key(identity, slot) { return `${identity}/${slot}`; }

  async save(identity, slot, bytes) {
    const store = this.db.transaction(STORE, 'readwrite').objectStore(STORE);
    await request(store.put({ bytes, saved: Date.now() }, this.key(identity, slot)));
  }

  // The slot's bytes, or null if nothing was saved there for this set.
  async load(identity, slot) {
    const store = this.db.transaction(STORE, 'readonly').objectStore(STORE);
    const record = await request(store.get(this.key(identity, slot)));
    return record ? record.bytes : null;
  }
}
