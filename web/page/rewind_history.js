// The states before the last frames, for stepping back a frame at a time.
// States are large (tens of KB) and two in a row differ in a few hundred
// bytes, so only the newest is kept whole; each older one is kept as its
// difference (XOR) from the one after it, its runs of zeros left out.
export class RewindHistory {
  constructor(capacity) {
    this.capacity = capacity;
    this.newest = null; // Uint8Array
    this.older = []; // packed differences, oldest first
  }

  get length() { return this.newest ? this.older.length + 1 : 0; }

  clear() { this.newest = null; this.older = []; }

  push(state) {
    if (this.newest && this.newest.length === state.length) {
      this.older.push(pack(this.newest, state));
      if (this.older.length >= this.capacity) this.older.shift();
    } else {
      this.older = []; // a state of another size starts the history again
    }
    this.newest = state;
  }

  // Drops the newest state; the one before it becomes the newest, returned
  // (null when there is none).
  pop() {
    if (this.older.length === 0) { this.clear(); return null; }
    this.newest = unpack(this.older.pop(), this.newest);
    return this.newest;
  }

  last() { return this.newest; }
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
  let at = 0;
  let p = 0;
  const varint = () => { let n = 0; let shift = 0; let byte; do { byte = packed[p++]; n |= (byte & 0x7f) << shift; shift += 7; } while (byte & 0x80); return n; };
  while (p < packed.length) {
    at += varint();
    const count = varint();
    for (let k = 0; k < count; k++) state[at++] ^= packed[p++];
  }
  return state;
}
