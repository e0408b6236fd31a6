// The states before the last frames, for stepping back a frame at a time.
// States are large (tens of KB) and two in a row differ in a few hundred
// bytes, so only the newest is kept whole; each older one is kept as its
// difference (XOR) from the one after it, its runs of zeros left out.
// Beside each state a number says how its frame was played (the page keeps
// the inputs held and the run-ahead there), so that the frames can be played
// again exactly, for a clip.
export class RewindHistory {
  constructor(capacity) {
    this.capacity = capacity;
    this.newest = null; // Uint8Array
    this.older = []; // packed differences, oldest first: older[i] is state i XOR state i + 1
    this.tags = []; // one for each state, oldest first
  }

  get length() { return this.newest ? this.older.length + 1 : 0; }

  clear() { this.newest = null; this.older = []; this.tags = []; }

  // A new capacity; the oldest states beyond it go.
  resize(capacity) {
    this.capacity = capacity;
    while (this.older.length >= capacity) { this.older.shift(); this.tags.shift(); }
  }

  push(state, tag = 0) {
    if (this.newest && this.newest.length === state.length) {
      this.older.push(pack(this.newest, state));
      if (this.older.length >= this.capacity) { this.older.shift(); this.tags.shift(); }
    } else {
      this.older = []; // a state of another size starts the history again
      this.tags = [];
    }
    this.newest = state;
    this.tags.push(tag);
  }

  // Drops the newest state; the one before it becomes the newest, returned
  // (null when there is none).
  pop() {
    if (this.older.length === 0) { this.clear(); return null; }
    this.newest = unpack(this.older.pop(), this.newest);
    this.tags.pop();
    return this.newest;
  }

  last() { return this.newest; }
  lastTag() { return this.tags.length ? this.tags[this.tags.length - 1] : 0; }

  // The newest `count` states (at most all) without taking them off: the
  // oldest of them whole, the differences that lead from it to each next one
  // (state k + 1 is state k XOR unpacked differences[k]), and their tags.
  window(count) {
    const n = Math.min(count, this.length);
    if (n === 0) return { first: null, differences: [], tags: [] };
    const first = this.newest.slice();
    const from = this.older.length - (n - 1);
    for (let i = this.older.length - 1; i >= from; i--) xorInto(this.older[i], first);
    return { first, differences: this.older.slice(from), tags: this.tags.slice(this.tags.length - n) };
  }
}

// a XOR b as runs: [zeros, count, count bytes] repeated, lengths in base-128 varints.
function pack(a, b) {
  const out = [];
  const varint = (n) => { while (n >= 0x80) { out.push((n & 0x7f) | 0x80); n >>>= 7; } out.push(n); };
  let i = 0;
  while (i < a.length) {
    const zerosFrom = i;
    while (i < a.length && a[i] === b[i]) i++;
    const literalFrom = i;
    while (i < a.length && a[i] !== b[i]) i++;
    varint(literalFrom - zerosFrom);
    varint(i - literalFrom);
    for (let k = literalFrom; k < i; k++) out.push(a[k] ^ b[k]);
  }
  return Uint8Array.from(out);
}

// The state `packed` was made from, given the one after it.
function unpack(packed, after) {
  const state = after.slice();
  xorInto(packed, state);
  return state;
}

// Applies a packed difference to `state` in place: the state after it becomes
// the one before, and the one before the one after.
export function xorInto(packed, state) {
  let at = 0;
  let p = 0;
  const varint = () => { let n = 0; let shift = 0; let byte; do { byte = packed[p++]; n |= (byte & 0x7f) << shift; shift += 7; } while (byte & 0x80); return n; };
  while (p < packed.length) {
    at += varint();
    const count = varint();
    for (let k = 0; k < count; k++) state[at++] ^= packed[p++];
  }
}
