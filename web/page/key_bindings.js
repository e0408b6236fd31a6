// The page's keys: which control each key (a KeyboardEvent.code) drives. The
// program's default bindings (the module answers for each key it names), or
// the player's own, kept with the settings as a whole table. A key drives one
// control; a control may have several keys. Escape is not a key to bind: it
// cancels a change, and the browser takes it to leave full screen.
import { BOARD_INPUTS } from './emulator_host.js';

// The program's actions that the page has too, by their controls' names.
export const PAGE_ACTIONS = ['reset', 'pause', 'save', 'load', 'slotdown', 'slotup',
  'volumedown', 'volumeup', 'mute', 'screenshot', 'frameadvance', 'clip'];

// Every control a key can drive on the page, with the program's names for them.
export const CONTROL_LABELS = {
  up: 'Up', down: 'Down', left: 'Left', right: 'Right', 1: 'Button 1', 2: 'Button 2', 3: 'Button 3',
  rewind: 'Rewind', reset: 'Reset', pause: 'Pause', save: 'Save state', load: 'Load state',
  slotdown: 'Slot down', slotup: 'Slot up', volumedown: 'Volume down', volumeup: 'Volume up',
  mute: 'Mute', screenshot: 'Screenshot', frameadvance: 'Frame advance', clip: 'Video clip',
};
const BOUND = new Set([...BOARD_INPUTS, 'rewind', ...PAGE_ACTIONS]);

export const CANCEL_KEY = 'Escape';

// KeyboardEvent.code as the virtual-key code the program's bindings name
// (the key at that place on a US layout).
const NAMED_KEYS = {
  ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Backspace: 0x08, Tab: 0x09,
  Escape: 0x1b, Minus: 0xbd, Equal: 0xbb, Backslash: 0xdc,
};
function namedCodes() {
  const codes = Object.keys(NAMED_KEYS);
  for (let c = 65; c <= 90; c++) codes.push(`Key${String.fromCharCode(c)}`);
  for (let d = 0; d <= 9; d++) codes.push(`Digit${d}`);
  for (let f = 1; f <= 12; f++) codes.push(`F${f}`);
  return codes;
}
function virtualKey(code) {
  const match = /^(?:Key([A-Z])|Digit([0-9])|F([0-9]{1,2}))$/.exec(code);
  if (!match) return NAMED_KEYS[code];
  return match[3] ? 0x6f + Number(match[3]) : (match[1] ?? match[2]).charCodeAt(0);
}

// A kept table that can be the page's bindings: {code: control}.
export function validBindings(table) {
  return table === null || (typeof table === 'object' && !Array.isArray(table) &&
    Object.entries(table).every(([code, control]) => /^[A-Za-z0-9]{1,24}$/.test(code) && code !== CANCEL_KEY && BOUND.has(control)));
}

// A key's name for people: "KeyZ" as "Z", "Digit2" as "2", "ArrowUp" as "Up".
export function keyName(code) {
  return code.replace(/^Key|^Digit/, '').replace(/^Arrow(.*)$/, '$1 arrow');
}

export class KeyBindings {
  constructor(host, kept) {
    this.defaults = {};
    for (const code of namedCodes()) {
      const control = host.controlForKey(virtualKey(code));
      if (BOUND.has(control)) this.defaults[code] = control;
    }
    this.table = { ...(kept || this.defaults) };
  }

  control(code) { return this.table[code] ?? null; }

  keysOf(control) { return Object.keys(this.table).filter((code) => this.table[code] === control); }

  // `code` now drives `control` alone; the control's other keys are let go.
  // Returns the control the key was taken from, or null.
  bind(control, code) {
    const before = this.table[code] ?? null;
    for (const other of this.keysOf(control)) delete this.table[other];
    this.table[code] = control;
    return before === control ? null : before;
  }

  restoreDefaults() { this.table = { ...this.defaults }; }

  // What the settings keep: null while the bindings are the defaults.
  kept() {
    const same = Object.keys(this.table).length === Object.keys(this.defaults).length &&
      Object.entries(this.table).every(([code, control]) => this.defaults[code] === control);
    return same ? null : { ...this.table };
  }
}
