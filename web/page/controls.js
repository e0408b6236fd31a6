// What holds the board's inputs: the keyboard, gamepads through the Gamepad
// API, and the touch controls. Each source keeps its own held inputs; the
// board gets them all together. Keys are bound by the page's KeyBindings,
// buttons as the program binds them by default (the module answers).
import { BOARD_INPUTS } from './emulator_host.js';
import { PAGE_ACTIONS } from './key_bindings.js';

// The Gamepad API's standard mapping, button by button, in the program's
// terms (its GamepadButton numbers; -1: a trigger, which it does not bind).
const STANDARD_BUTTONS = [0, 1, 2, 3, 9, 10, -1, -1, 4, 6, 7, 8, 11, 12, 13, 14, 5];
const STICK_THRESHOLD = 0.5;

export class Controls {
  constructor(host, bindings) {
    this.host = host;
    this.bindings = bindings;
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

  // The control a key event's key drives ("up", "pause", ...), or null.
  control(event) { return this.bindings.control(event.code); }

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
    return PAGE_ACTIONS.includes(action) ? action : null;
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
