// The settings panel: each control's keys, changed by pressing a new one
// (Escape cancels; a key already in use is moved off its old control), the
// program's default keys back, the buzz on Fire, and rewind: on or off and
// how many seconds back it goes.
import { CANCEL_KEY, CONTROL_LABELS, keyName } from './key_bindings.js';

export class SettingsPanel {
  // keep(name, value): stores a setting as the page keeps them.
  constructor(dialog, bindings, settings, keep) {
    this.dialog = dialog;
    this.bindings = bindings;
    this.settings = settings;
    this.keep = keep;
    this.waiting = null; // the control whose new key is awaited
    this.note = dialog.querySelector('.note');
    this.rows = dialog.querySelector('tbody');
    window.addEventListener('keydown', (event) => this.keyDown(event), true);
    dialog.addEventListener('close', () => { this.waiting = null; });
    dialog.querySelector('.defaults').onclick = () => {
      this.bindings.restoreDefaults();
      this.stored('The program\'s default keys are back');
    };
    const vibrate = dialog.querySelector('.vibrate');
    vibrate.checked = settings.vibrate;
    dialog.querySelector('.vibrate-choice').hidden = !navigator.vibrate;
    vibrate.onchange = () => this.keep('vibrate', vibrate.checked);
    dialog.querySelector('.close').onclick = () => dialog.close();
    const rewind = dialog.querySelector('.rewind');
    const seconds = dialog.querySelector('.rewind-seconds');
    rewind.checked = settings.rewind;
    seconds.value = String(settings.rewindSeconds);
    seconds.disabled = !settings.rewind;
    rewind.onchange = () => { seconds.disabled = !rewind.checked; this.keep('rewind', rewind.checked); };
    // Only a whole number of seconds in range is kept; anything else is put back.
    seconds.onchange = () => {
      const value = Number(seconds.value);
      if (Number.isInteger(value) && value >= Number(seconds.min) && value <= Number(seconds.max)) this.keep('rewindSeconds', value);
      else seconds.value = String(this.settings.rewindSeconds);
    };
  }

  open() {
    this.waiting = null;
    this.note.textContent = '';
    this.show();
    this.dialog.showModal();
  }

  show() {
    const rows = Object.entries(CONTROL_LABELS).map(([control, label]) => {
      const row = document.createElement('tr');
      const keys = this.bindings.keysOf(control).map(keyName).join(', ') || '(none)';
      const change = document.createElement('button');
      change.type = 'button';
      change.dataset.control = control;
      change.textContent = this.waiting === control ? 'Press a key…' : 'Change';
      change.onclick = () => { this.waiting = control; this.note.textContent = `A key for ${label} (Escape cancels)`; this.show(); };
      for (const text of [label, keys]) row.append(Object.assign(document.createElement('td'), { textContent: text }));
      row.append(Object.assign(document.createElement('td'), {}));
      row.lastChild.append(change);
      return row;
    });
    this.rows.replaceChildren(...rows);
  }

  // The key pressed while a control waits for one: taken before the game
  // or the dialog sees it.
  keyDown(event) {
    if (!this.waiting || !this.dialog.open) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const control = this.waiting;
    this.waiting = null;
    if (event.code === CANCEL_KEY || !event.code) { this.note.textContent = 'Not changed'; this.show(); return; }
    const from = this.bindings.bind(control, event.code);
    const moved = from ? `; it no longer drives ${CONTROL_LABELS[from]}` : '';
    this.stored(`${CONTROL_LABELS[control]}: ${keyName(event.code)}${moved}`);
  }

  stored(text) {
    this.keep('keys', this.bindings.kept());
    this.note.textContent = text;
    this.show();
  }
}
