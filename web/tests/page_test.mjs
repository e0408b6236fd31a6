// The page in Debian's Chromium, headless, driven through puppeteer-core:
//   node page_test.mjs URL WORK_DIR
// WORK_DIR holds what scripts/suites/70-web.sh prepared from the native build:
// keys.txt and its frame count in frames.txt, the headless runner's picture
// (expected.rgba) and sound (expected.s16) for them, demo.zip with its
// identity in demo-identity.txt, rom-set/ (a set with a short file, listed in
// short-files.txt), lacking.zip (one file missing), damaged.zip (a member
// failing its CRC) and the runner's messages in short-message.txt and
// lacking-message.txt; zips/ (the table of zip cases, cases.json with the
// program's outcome for each); big-set/ (a set with a 1.1 GB file) and its
// identity in big-identity.txt. Writes figures.txt there and,
// with SHOTS_DIR set, screenshots of the page on a desktop and on a phone.
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, work] = process.argv.slice(2);
const shots = process.env.SHOTS_DIR;
let passed = 0;
let failed = 0;
const figures = [];

function check(name, ok, detail = '') {
  if (ok) { passed++; console.log(`ok:   ${name}`); } else { failed++; console.log(`FAIL: ${name}${detail ? `: ${detail}` : ''}`); }
}

// The board's input bits, cleared while held: [address, mask].
const BOARD_BITS = {
  up: [0x5000, 0x01], left: [0x5000, 0x02], right: [0x5000, 0x04], down: [0x5000, 0x08],
  1: [0x5040, 0x20], 2: [0x5040, 0x40], 3: [0x5000, 0x20],
};

// Runs a frame with what is held now and tells whether the board sees `input` held.
async function boardHolds(page, input) {
  await page.evaluate(() => kelvoranTest.step());
  const [address, mask] = BOARD_BITS[input];
  return ((await page.evaluate((a) => kelvoranTest.peek(a), address)) & mask) === 0;
}

async function openPage(browser, viewport) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  if (viewport) await page.setViewport(viewport);
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.kelvoranTest && document.getElementById('message').textContent.startsWith('Playing'),
    { timeout: 30000 });
  await page.waitForFunction(() => kelvoranTest.stats().firstPictureMs !== null, { timeout: 10000 });
  return { page, loadMs: Date.now() - started };
}

// Each list of files is one drop; several lists are dropped one right after the other.
async function dropFiles(page, ...drops) {
  await page.evaluate((drops) => {
    for (const files of drops) {
      const transfer = new DataTransfer();
      for (const { name, base64 } of files) {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        transfer.items.add(new File([bytes], name));
      }
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, drops.map((files) => files.map(({ name, bytes }) => ({ name, base64: Buffer.from(bytes).toString('base64') }))));
}

async function waitForMessage(page, pattern) {
  try {
    await page.waitForFunction((p) => new RegExp(p).test(kelvoranTest.message()), { timeout: 10000 }, pattern);
    return true;
  } catch { return false; }
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
});
try {
  // --- Desktop ----------------------------------------------------------------
  const { page, loadMs } = await openPage(browser, { width: 1280, height: 1000 });
  const firstPicture = await page.evaluate(() => kelvoranTest.stats().firstPictureMs);
  figures.push(`first picture: ${firstPicture.toFixed(0)} ms after navigation started (page ready in ${loadMs} ms)`);

  // The same frames and keys as the headless runner: the same picture and sound.
  const frames = Number(readFileSync(join(work, 'frames.txt'), 'utf8'));
  const run = await page.evaluate((n, s) => kelvoranTest.runScript(n, s), frames, readFileSync(join(work, 'keys.txt'), 'utf8'));
  const picture = Buffer.from(run.picture, 'base64');
  const expectedRgba = readFileSync(join(work, 'expected.rgba'));
  check(`picture of frame ${frames} equals the headless runner's`, picture.equals(expectedRgba),
    `${picture.length} bytes against ${expectedRgba.length}`);
  const sound = Buffer.from(run.sound, 'base64');
  const expectedSound = readFileSync(join(work, 'expected.s16'));
  check(`sound of ${frames} frames equals the headless runner's`, sound.equals(expectedSound),
    `${sound.length} bytes against ${expectedSound.length}`);
  writeFileSync(join(work, 'page.rgba'), picture);
  writeFileSync(join(work, 'page.s16'), sound);

  // Keys and a gamepad reach the board (the real-time loop paused, frames stepped).
  await page.evaluate(() => kelvoranTest.setPaused(true));
  const keys = { ArrowUp: 'up', ArrowLeft: 'left', ArrowRight: 'right', ArrowDown: 'down', Digit1: '1', Digit2: '2', Digit3: '3' };
  const keyResults = [];
  for (const [code, input] of Object.entries(keys)) {
    await page.keyboard.down(code);
    const held = await boardHolds(page, input);
    await page.keyboard.up(code);
    const released = !(await boardHolds(page, input));
    if (!held || !released) keyResults.push(`${code} ${held ? '' : 'not held'}${released ? '' : ' not released'}`);
  }
  check('the default keys hold and release the board inputs', keyResults.length === 0, keyResults.join(', '));

  // The browser cannot fake a gamepad: the page's Gamepad API call gives one.
  await page.evaluate(() => {
    window.fakePad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [window.fakePad] });
  });
  const padResults = [];
  for (const [button, input] of [[0, '2'], [9, '1'], [8, '3'], [12, 'up'], [15, 'right']]) {
    await page.evaluate((b) => { fakePad.buttons[b].pressed = true; }, button);
    const held = await boardHolds(page, input);
    await page.evaluate((b) => { fakePad.buttons[b].pressed = false; }, button);
    if (!held || await boardHolds(page, input)) padResults.push(`button ${button}`);
  }
  await page.evaluate(() => { fakePad.axes[0] = -1; });
  if (!(await boardHolds(page, 'left'))) padResults.push('stick left');
  await page.evaluate(() => { fakePad.axes[0] = 0; fakePad.connected = false; });
  check('gamepad buttons and stick hold the board inputs', padResults.length === 0, padResults.join(', '));

  // A state saved, the page reloaded, the state loaded: the same next frame.
  await page.select('#slot', '3');
  await page.click('#save');
  const saved = await waitForMessage(page, '^State saved in slot 3');
  await page.evaluate(() => kelvoranTest.step());
  const before = await page.evaluate(() => kelvoranTest.picture());
  await page.reload();
  await page.waitForFunction(() => window.kelvoranTest && kelvoranTest.message().startsWith('Playing'), { timeout: 30000 });
  await page.evaluate(() => kelvoranTest.setPaused(true));
  await page.select('#slot', '3');
  await page.focus('#load');
  await page.keyboard.press('Enter'); // the page's buttons work from the keyboard
  const loaded = await waitForMessage(page, '^State loaded from slot 3');
  await page.evaluate(() => kelvoranTest.step());
  const after = await page.evaluate(() => kelvoranTest.picture());
  check('a state saved, the page reloaded and the state loaded gives the same picture', saved && loaded && before === after,
    `saved ${saved}, loaded ${loaded}, same ${before === after}`);

  // Real time: 60 frames a second held over 5 s, sound without underruns.
  await page.evaluate(() => kelvoranTest.setPaused(false));
  await page.keyboard.press('KeyX'); // a key press lets the sound start
  await page.waitForFunction(() => kelvoranTest.stats().audioRunning, { timeout: 10000 }).catch(() => {});
  await new Promise((r) => setTimeout(r, 500)); // the sound's buffer fills
  const underrunsBefore = await page.evaluate(() => { kelvoranTest.restartClock(); return kelvoranTest.stats().underruns; });
  await new Promise((r) => setTimeout(r, 5000));
  const stats = await page.evaluate(() => kelvoranTest.stats());
  const fps = stats.frames / (stats.elapsedMs / 1000);
  const underruns = stats.underruns - underrunsBefore;
  check(`real time: ${fps.toFixed(2)} frames a second over ${(stats.elapsedMs / 1000).toFixed(1)} s (at least 58)`, fps >= 58);
  check(`sound ran without underruns (${underruns}; running: ${stats.audioRunning})`, stats.audioRunning && underruns === 0);
  figures.push(`browser core time per frame: ${(stats.coreMs / stats.frames).toFixed(3)} ms over ${stats.frames} frames`);
  if (shots) await page.screenshot({ path: join(shots, 'web-desktop.png') });

  // A zip dropped on the page opens; a damaged one and a short file are refused
  // with a message, the running set going on. Each case: what is dropped, the
  // message it must bring (a pattern, or the program's own message exactly)
  // and the set running after it.
  const gameIdentity = await page.evaluate(() => kelvoranTest.identity());
  const workFile = (name) => readFileSync(join(work, name));
  const workText = (name) => readFileSync(join(work, name), 'utf8').trim();
  const exactly = (text) => `^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`;
  const shortFiles = workText('short-files.txt').split('\n')
    .map((name) => ({ name, bytes: workFile(join('rom-set', name)) }));
  const drops = [
    { what: 'a damaged zip is refused with a message, the game going on',
      files: [{ name: 'broken.zip', bytes: Buffer.from('PK\x03\x04 this is not really a zip archive') }],
      program: 'Unable to locate game ROM\nbroken.zip: not a zip archive' },
    { what: 'a set with a short file is refused with the program\'s message, the game going on',
      files: shortFiles, program: workText('short-message.txt') },
    { what: 'a zip without one of the files is refused with the program\'s message, the game going on',
      files: [{ name: 'lacking.zip', bytes: workFile('lacking.zip') }], program: workText('lacking-message.txt') },
    { what: 'a zip member whose bytes fail its CRC is refused, the game going on',
      files: [{ name: 'damaged.zip', bytes: workFile('damaged.zip') }], message: 'zentomax.6e: CRC error' },
    { what: 'a dropped zip opens and runs',
      files: [{ name: 'demo.zip', bytes: workFile('demo.zip') }], message: '^Playing demo.zip',
      identity: workText('demo-identity.txt') },
  ];
  for (const { what, files, message, program, identity = gameIdentity } of drops) {
    // The last drop's message cleared, so that only this drop's can match.
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await dropFiles(page, files);
    const said = await waitForMessage(page, program === undefined ? message : exactly(program));
    const shown = await page.evaluate(() => kelvoranTest.message());
    check(what, said && await page.evaluate(() => kelvoranTest.identity()) === identity,
      `page: ${JSON.stringify(shown)}${program === undefined ? '' : `, program: ${JSON.stringify(program)}`}`);
  }

  // Every zip of the table, picked with the file button as a player would:
  // the page's outcome is the program's (its message, or the set it plays).
  const outcomeOf = (text) => {
    const playing = /^Playing .* \(ROM set ([0-9A-F]{8})\)$/.exec(text);
    return playing ? `plays ${playing[1]}` : text;
  };
  const picker = await page.$('#open');
  const differ = [];
  let slowest = { ms: 0 };
  for (const c of JSON.parse(workText(join('zips', 'cases.json')))) {
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    const started = Date.now();
    await picker.uploadFile(join(work, 'zips', c.zip));
    await page.waitForFunction(() => /^(Playing|Unable|Error|error|Cannot)/.test(kelvoranTest.message()), { timeout: 30000 })
      .catch(() => {});
    const ms = Date.now() - started;
    if (ms > slowest.ms) slowest = { ms, zip: c.zip };
    const shown = outcomeOf(await page.evaluate(() => kelvoranTest.message()));
    if (shown !== c.program) differ.push(`${c.zip}: page ${JSON.stringify(shown)}, program ${JSON.stringify(c.program)}`);
  }
  check('every zip of the table gives in the page what it gives in the program', differ.length === 0, differ.join('; '));
  figures.push(`slowest zip of the table in the page: ${slowest.zip}, ${slowest.ms} ms`);

  // Two zips dropped at once are opened one after the other: the first runs,
  // the second (damaged) is refused, each with its own bytes.
  {
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await dropFiles(page, [{ name: 'demo.zip', bytes: workFile('demo.zip') }],
      [{ name: 'damaged.zip', bytes: workFile('damaged.zip') }]);
    const said = await waitForMessage(page, '^Unable to read game ROM\ndamaged.zip: zentomax.6e: CRC error$');
    check('two zips dropped at once open in turn, each read from its own bytes',
      said && await page.evaluate(() => kelvoranTest.identity()) === workText('demo-identity.txt'),
      await page.evaluate(() => kelvoranTest.message()));
  }

  // Of a loose file only the bytes the board reads are read: 1.1 GB play at once.
  {
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    const started = Date.now();
    await picker.uploadFile(...readdirSync(join(work, 'big-set')).map((name) => join(work, 'big-set', name)));
    const said = await waitForMessage(page, '^Playing rom-set');
    figures.push(`a loose set with a 1.1 GB file opened in ${Date.now() - started} ms`);
    check('a loose 1.1 GB file plays as in the program, only its first bytes read',
      said && await page.evaluate(() => kelvoranTest.identity()) === workText('big-identity.txt'),
      await page.evaluate(() => kelvoranTest.message()));
  }

  // A kept state whose record claims a huge length is refused at once with the
  // program's words, the game going on.
  {
    const running = await page.evaluate(() => kelvoranTest.identity());
    await page.evaluate((identity) => new Promise((resolve, reject) => {
      const opening = indexedDB.open('kelvoran', 1);
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => {
        const put = opening.result.transaction('states', 'readwrite').objectStore('states')
          .put({ bytes: { length: 1e9 }, saved: Date.now() }, `${identity}/4`);
        put.onsuccess = () => resolve();
        put.onerror = () => reject(put.error);
      };
    }), running);
    await page.select('#slot', '4');
    const started = Date.now();
    await page.click('#load');
    const refused = await waitForMessage(page,
      exactly('Cannot load the state in slot 4\nslot 4 is too large (1000000000 bytes) to be a state'));
    figures.push(`a kept state claiming 1e9 bytes refused in ${Date.now() - started} ms`);
    await page.evaluate(() => { kelvoranTest.step(); kelvoranTest.step(); });
    check('a kept state claiming a huge length is refused at once, the game going on',
      refused && await page.evaluate(() => kelvoranTest.identity()) === running,
      await page.evaluate(() => kelvoranTest.message()));
  }
  await page.close();

  // --- Phone, held upright: touch controls under the picture ------------------
  const phone = (await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true })).page;
  const layout = await phone.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return { picture: box('picture'), touch: box('touch'), visible: !document.getElementById('touch').hidden };
  });
  check('the touch controls show on a phone, under the picture and not over it',
    layout.visible && layout.touch.top >= layout.picture.bottom && layout.touch.bottom <= 844, JSON.stringify(layout));
  await phone.evaluate(() => kelvoranTest.setPaused(true));
  const centre = async (selector, dx = 0) => phone.$eval(selector, (e, dx) => {
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2 + dx * r.width / 2, y: r.top + r.height / 2 };
  }, dx);
  const touchResults = [];
  for (const [selector, dx, input] of [['.stick', -0.9, 'left'], ['.stick', 0.9, 'right'], ['[data-input="2"]', 0, '2'],
    ['[data-input="3"]', 0, '3'], ['[data-input="1"]', 0, '1']]) {
    const at = await centre(selector, dx);
    await phone.touchscreen.touchStart(at.x, at.y);
    const held = await boardHolds(phone, input);
    await phone.touchscreen.touchEnd();
    if (!held || await boardHolds(phone, input)) touchResults.push(`${selector} ${input}`);
  }
  check('touches on the joystick, fire, coin and start hold the board inputs', touchResults.length === 0, touchResults.join(', '));
  await phone.evaluate(() => kelvoranTest.setPaused(false));
  if (shots) {
    await new Promise((r) => setTimeout(r, 1500));
    await phone.screenshot({ path: join(shots, 'web-phone.png') });
  }
} finally {
  await browser.close();
}

writeFileSync(join(work, 'figures.txt'), figures.join('\n') + '\n');
for (const line of figures) console.log(`figure: ${line}`);
console.log(`page: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
