// The player's settings from visit to visit, in localStorage: the volume,
// mute, run-ahead, the state slot, the player's key bindings (null: the
// program's defaults), a short buzz on Fire (off unless chosen) and the
// rewind history as the program's [rewind] settings keep it (on, 60 seconds). What was kept and cannot be read as
// settings is left for the defaults; a browser that keeps nothing (storage
// denied) plays with the defaults, and save() then says it cannot keep them.
import { validBindings } from './key_bindings.js';

const KEY = 'kelvoran-settings';
export const DEFAULT_SETTINGS = { volume: 80, muted: false, runAhead: 0, slot: 0, keys: null, vibrate: false,
  rewind: true, rewindSeconds: 60 };
export const MAX_REWIND_SECONDS = 600;

const valid = {
  volume: (v) => Number.isInteger(v) && v >= 0 && v <= 100,
  muted: (v) => typeof v === 'boolean',
  runAhead: (v) => Number.isInteger(v) && v >= 0 && v <= 3,
  slot: (v) => Number.isInteger(v) && v >= 0 && v <= 9,
  keys: validBindings,
  vibrate: (v) => typeof v === 'boolean',
  rewind: (v) => typeof v === 'boolean',
  rewindSeconds: (v) => Number.isInteger(v) && v >= 1 && v <= MAX_REWIND_SECONDS,
};

export function loadSettings() {
  const settings = { ...DEFAULT_SETTINGS };
  let kept = null;
  try { kept = JSON.parse(localStorage.getItem(KEY)); } catch { kept = null; }
  if (kept && typeof kept === 'object') {
    for (const name of Object.keys(valid)) if (valid[name](kept[name])) settings[name] = kept[name];
  }
  return settings;
}

// Null when kept, otherwise why not.
export function saveSettings(settings) {
  try {
    localStorage.setItem(KEY, JSON.stringify(settings));
    return null;
  } catch (error) {
    return `Settings are not kept in this browser: ${error.message || error.name || error}`;
  }
}
