// What holds the board's inputs: the keyboard, gamepads through the Gamepad
// API, and the touch controls. Each source keeps its own held inputs; the
// board gets them all together. Keys and buttons are bound as the program
// binds them by default (the module answers which control each drives).
import { BOARD_INPUTS } from './emulator_host.js';

// The program's actions that the page has too, by their controls' names.
const PAGE_ACTIONS = new Set(['reset', 'pause', 'save', 'load', 'slotdown', 'slotup',
  'volumedown', 'volumeup', 'mute', 'screenshot', 'frameadvance']);

// KeyboardEvent.code as the virtual-key code the program's bindings name
// (the key at that place on a US layout); null for a key it does not name.
const NAMED_KEYS = {
  ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Backspace: 0x08, Tab: 0x09,
  Escape: 0x1b, Minus: 0xbd, Equal: 0xbb, Backslash: 0xdc,
};
function virtualKey(code) {
  const match = /^(?:Key([A-Z])|Digit([0-9])|F([0-9]{1,2}))$/.exec(code);
  if (!match) return NAMED_KEYS[code] ?? null;
  return match[3] ? 0x6f + Number(match[3]) : (match[1] ?? match[2]).charCodeAt(0);
}

// The Gamepad API's standard mapping, button by button, in the program's
// terms (its GamepadButton numbers; -1: a trigger, which it does not bind).
const STANDARD_BUTTONS = [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5];
const STICK_THRESHOLD = 0.5;

export class Controls {
  constructor(host) {
    this.host = host;
    this.held = { keyboard: new Set(), gamepad: new Set(), touch: new Set() };
    // The board input each standard button holds, or none.
    this.padInputs = STANDARD_BUTTONS.map((button) => {
      const control = host.controlForButton(button);
      return BOARD_INPUTS.includes(control) ? control : null;
    });
  }

  // Bits for kv_set_inputs: up, down, left, right, 1, 2, 3.
  bits() {
    this.pollGamepads();
    let bits = 0;
    BOARD_INPUTS.forEach((input, i) => {
      if (this.held.keyboard.has(input) || this.held.gamepad.has(input) || this.held.touch.has(input)) bits |= 1 << i;
    });
    return bits;
  }

  set(source, input, down) {
    if (down) this.held[source].add(input); else this.held[source].delete(input);
  }

  // The control a key event's key drives by default ("up", "pause", ...), or null.
  control(event) {
    const key = virtualKey(event.code);
    return key === null ? null : this.host.controlForKey(key) || null;
  }

  // A key event: true if it was one of the board's keys.
  key(event, down) {
    const input = this.control(event);
    if (!BOARD_INPUTS.includes(input)) return false;
    this.set('keyboard', input, down);
    return true;
  }

  // A key event's action that the page has, or null.
  action(event) {
    const action = this.control(event);
    return PAGE_ACTIONS.has(action) ? action : null;
  }

  releaseKeys() { this.held.keyboard.clear(); }

  pollGamepads() {
    const held = this.held.gamepad;
    held.clear();
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      this.padInputs.forEach((input, index) => {
        const button = pad.buttons[index];
        if (input && button && button.pressed) held.add(input);
      });
      const [x = 0, y = 0] = pad.axes;
      if (x < -STICK_THRESHOLD) held.add('left');
      if (x > STICK_THRESHOLD) held.add('right');
      if (y < -STICK_THRESHOLD) held.add('up');
      if (y > STICK_THRESHOLD) held.add('down');
    }
  }
}
