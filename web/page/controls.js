// What holds the board's inputs: the keyboard (the program's default keys),
// gamepads through the Gamepad API, and the touch controls. Each source keeps
// its own held inputs; the board gets them all together.
import { BOARD_INPUTS } from './emulator_host.js';

// The program's default keys for the board, by KeyboardEvent.code.
const BOARD_KEYS = {
  ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right',
  Digit1: '1', Digit2: '2', Digit3: '3',
};

// The program's default keys for its actions that the page has too.
export const ACTION_KEYS = {
  KeyR: 'reset', KeyP: 'pause', F5: 'save', F8: 'load', F6: 'slotDown', F7: 'slotUp',
  Minus: 'volumeDown', Equal: 'volumeUp', KeyM: 'mute', F12: 'screenshot', Backslash: 'frameAdvance',
};

// Standard-mapping gamepad buttons, bound as the program binds them.
const GAMEPAD_BUTTONS = { 12: 'up', 13: 'down', 14: 'left', 15: 'right', 9: '1', 0: '2', 8: '3' };
const STICK_THRESHOLD = 0.5;

export class Controls {
  constructor() {
    this.held = { keyboard: new Set(), gamepad: new Set(), touch: new Set() };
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

  // A key event: true if it was one of the board's keys.
  key(event, down) {
    const input = BOARD_KEYS[event.code];
    if (!input) return false;
    this.set('keyboard', input, down);
    return true;
  }

  releaseKeys() { this.held.keyboard.clear(); }

  pollGamepads() {
    const held = this.held.gamepad;
    held.clear();
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      for (const [index, input] of Object.entries(GAMEPAD_BUTTONS)) {
        const button = pad.buttons[index];
        if (button && button.pressed) held.add(input);
      }
      const [x = 0, y = 0] = pad.axes;
      if (x < -STICK_THRESHOLD) held.add('left');
      if (x > STICK_THRESHOLD) held.add('right');
      if (y < -STICK_THRESHOLD) held.add('up');
      if (y > STICK_THRESHOLD) held.add('down');
    }
  }
}
