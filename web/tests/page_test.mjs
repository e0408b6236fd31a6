// The page in Debian's Chromium, headless, driven through puppeteer-core:
//   node page_test.mjs URL WORK_DIR SITE_DIR
// WORK_DIR holds what scripts/suites/70-web.sh prepared from the native build:
// keys.txt and its frame count in frames.txt, the headless runner's picture
// (expected.rgba) and sound (expected.s16) for them, demo.zip with its
// identity in demo-identity.txt, rom-set/ (a set with a short file, listed in
// short-files.txt), lacking.zip (one file missing), damaged.zip (a member
// failing its CRC) and the runner's messages in short-message.txt and
// lacking-message.txt; zips/ (the table of zip cases, cases.json with the
// program's outcome for each); big-set/ (a set with a 1.1 GB file) and its
// identity in big-identity.txt; the runner's pictures of frames 400 and 300
// (rewind-from.rgba, rewind-to.rgba). Clips downloaded go to downloads/. SITE_DIR is the site the server at URL serves:
// a copy of it, served apart, is visited, left offline and given a new build.
// Writes figures.txt there and,
// with SHOTS_DIR set, screenshots of the page on a desktop and on a phone.
import { spawn } from 'node:child_process';
import { copyFileSync, cpSync, readdirSync, readFileSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { catchDownloads, lastFrame, loudest, meanDifference, probe } from './clip_checks.mjs';

const [url, work, site] = process.argv.slice(2);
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

async function openPage(browser, viewport, address = url) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  if (viewport) await page.setViewport(viewport);
  const started = Date.now();
  await page.goto(address);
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

// Serves `folder` with the suite's server; resolves to its address and process.
function serve(folder) {
  const server = spawn('python3', ['web/serve.py', folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    server.stdout.once('data', (data) => resolve({ address: data.toString().trim(), server }));
    server.once('error', reject);
  });
}

// Until the page's message matches, or false after 10 s (a reload between
// included).
async function waitForPlaying(page) {
  try {
    await page.waitForFunction(() => window.kelvoranTest && kelvoranTest.message().startsWith('Playing'), { timeout: 30000 });
    return true;
  } catch { return false; }
}

async function waitForMessage(page, pattern) {
  try {
    await page.waitForFunction((p) => window.kelvoranTest && new RegExp(p).test(kelvoranTest.message()), { timeout: 10000 }, pattern);
    return true;
  } catch { return false; }
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
});
const downloads = await catchDownloads(browser, join(work, 'downloads'));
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

  // The rewind settings in the panel: ten seconds for the bounded history
  // below (the program's 60 are the default).
  const setRewind = (target, on, seconds) => target.evaluate((on, seconds) => {
    document.getElementById('settings-open').click();
    const box = document.querySelector('#settings .rewind');
    if (box.checked !== on) box.click();
    const field = document.querySelector('#settings .rewind-seconds');
    if (seconds !== null) { field.value = String(seconds); field.dispatchEvent(new Event('change')); }
    document.querySelector('#settings .close').click();
  }, on, seconds);
  await setRewind(page, true, 10);

  // Rewind: Backspace held steps back a frame for each frame shown, through
  // the last ten seconds; let go, the game goes on from there as it went.
  {
    const kept = await page.evaluate(() => {
      window.shown = [];
      for (let i = 0; i < 700; i++) { kelvoranTest.step(); shown.push(kelvoranTest.picture()); }
      shown = shown.slice(-12);
      return kelvoranTest.rewindFrames();
    });
    figures.push(`rewind history: ${kept} frames in ${await page.evaluate(() => kelvoranTest.rewindBytes())} bytes`);
    await page.keyboard.down('Backspace');
    const back = await page.evaluate(() => {
      const same = [];
      for (let k = 1; k <= 10; k++) { kelvoranTest.step(); same.push(kelvoranTest.picture() === shown[shown.length - 1 - k]); }
      return { same, differ: new Set(shown).size, message: kelvoranTest.message() };
    });
    await page.keyboard.up('Backspace');
    const onward = await page.evaluate(() => { kelvoranTest.step(); return kelvoranTest.picture() === shown[shown.length - 10]; });
    check('Backspace held rewinds frame by frame over a bounded history, and the game goes on from there',
      kept === 600 && back.same.every(Boolean) && back.differ > 1 && back.message === 'Rewinding' && onward,
      `kept ${kept}, back ${back.same}, distinct pictures ${back.differ}, said ${back.message}, onward ${onward}`);
  }

  // Rewind off in the settings keeps nothing and the key says so; the choice
  // is kept across a reload, and back on the history is kept again.
  {
    await setRewind(page, false, null);
    const off = await page.evaluate(() => { for (let i = 0; i < 30; i++) kelvoranTest.step(); return kelvoranTest.rewindFrames(); });
    await page.keyboard.down('Backspace');
    const said = await page.evaluate(() => kelvoranTest.message());
    await page.keyboard.up('Backspace');
    await page.reload();
    await waitForPlaying(page);
    await page.evaluate(() => kelvoranTest.setPaused(true));
    const kept = await page.$eval('#settings', (d) => ({ on: d.querySelector('.rewind').checked, seconds: d.querySelector('.rewind-seconds').value }));
    const stillOff = await page.evaluate(() => { for (let i = 0; i < 30; i++) kelvoranTest.step(); return kelvoranTest.rewindFrames(); });
    await setRewind(page, true, 2);
    const on = await page.evaluate(() => { for (let i = 0; i < 150; i++) kelvoranTest.step(); return kelvoranTest.rewindFrames(); });
    await setRewind(page, true, 60);
    check('rewind off in the settings keeps no frames and the key says so, after a reload too; on again for 2 s it keeps 120',
      off === 0 && said === 'not rewound: rewind is off' && !kept.on && kept.seconds === '10' && stillOff === 0 && on === 120,
      `off ${off}, said ${JSON.stringify(said)}, kept ${JSON.stringify(kept)}, after the reload ${stillOff}, on ${on}`);
  }

  // A state saved, the page reloaded, the state loaded: the same next frame.
  await page.select('#slot', '9');
  await page.click('#save');
  const saved = await waitForMessage(page, '^State saved in slot 9');
  await page.evaluate(() => kelvoranTest.step());
  const before = await page.evaluate(() => kelvoranTest.picture());
  await page.reload();
  await page.waitForFunction(() => window.kelvoranTest && kelvoranTest.message().startsWith('Playing'), { timeout: 30000 });
  await page.evaluate(() => kelvoranTest.setPaused(true));
  const slotKept = await page.$eval('#slot', (e) => e.value);
  await page.focus('#load');
  await page.keyboard.press('Enter'); // the page's buttons work from the keyboard
  const loaded = await waitForMessage(page, '^State loaded from slot 9');
  await page.evaluate(() => kelvoranTest.step());
  const after = await page.evaluate(() => kelvoranTest.picture());
  check('a state saved in slot 9, the page reloaded (slot 9 still chosen) and the state loaded gives the same picture',
    saved && slotKept === '9' && loaded && before === after,
    `saved ${saved}, slot after the reload ${slotKept}, loaded ${loaded}, same ${before === after}`);

  // A game played to a score, the page left and opened again: the score is
  // back once the game has booted, and the settings are as they were left.
  {
    const played = '10 down 3\n12 up 3\n20 down 1\n22 up 1\n200 down 1\n2700 up 1\n'; // fire held until game over
    await page.evaluate((s) => kelvoranTest.runScript(2750, s, true), played);
    const score = await page.evaluate(() => [0, 1, 2].map((i) => kelvoranTest.peek(0x4C10 + i)));
    await page.evaluate(() => kelvoranTest.keepScores());
    await page.select('#runahead', '2');
    await page.click('#mute');
    await page.evaluate(() => { const v = document.getElementById('volume'); v.value = '35'; v.dispatchEvent(new Event('input')); });
    await page.reload();
    await waitForPlaying(page);
    let back = true;
    await page.waitForFunction((s) => s.every((b, i) => kelvoranTest.peek(0x4C10 + i) === b), { timeout: 10000 }, score)
      .catch(() => { back = false; });
    check(`a played high score (${score.map((b) => b.toString(16)).join(' ')}) is back after a reload`,
      back && score.some((b) => b !== 0), `now ${await page.evaluate(() => [0, 1, 2].map((i) => kelvoranTest.peek(0x4C10 + i)))}`);
    const settings = await page.evaluate(() => ({ runAhead: document.getElementById('runahead').value,
      muted: document.getElementById('mute').getAttribute('aria-pressed'), volume: document.getElementById('volume').value }));
    check('run-ahead, mute and volume are as they were left', settings.runAhead === '2' && settings.muted === 'true' &&
      settings.volume === '35', JSON.stringify(settings));
    await page.select('#runahead', '0');
    await page.click('#mute');

    // Kept records that are not ours: a score record of foreign bytes, and
    // settings that are not settings. Refused with a message, the game going on.
    const running = await page.evaluate(() => kelvoranTest.identity());
    await page.evaluate((identity) => new Promise((resolve, reject) => {
      localStorage.setItem('kelvoran-settings', '{"volume": "loud", "runAhead": 7');
      const opening = indexedDB.open('kelvoran-scores');
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => {
        const put = opening.result.transaction('scores', 'readwrite').objectStore('scores')
          .put({ bytes: new TextEncoder().encode('not the scores of anything'), saved: Date.now() }, identity);
        put.onsuccess = () => resolve();
        put.onerror = () => reject(put.error);
      };
    }), running);
    await page.reload();
    const refused = await waitForMessage(page,
      '^Playing game \\(ROM set [0-9A-F]{8}\\)\nhigh scores not restored: .*; this run keeps no high scores and leaves the file as it is$');
    const framesBefore = await page.evaluate(() => kelvoranTest.stats().frames);
    await new Promise((r) => setTimeout(r, 300));
    const goesOn = await page.evaluate((f) => kelvoranTest.stats().frames > f, framesBefore);
    const defaults = await page.evaluate(() => [document.getElementById('volume').value, document.getElementById('runahead').value]);
    check('a foreign score record is refused with the program\'s message and damaged settings give the defaults, the game going on',
      refused && goesOn && defaults.join() === '80,0', `${await page.evaluate(() => kelvoranTest.message())}; ${defaults}`);
    await page.evaluate((identity) => new Promise((resolve) => {
      indexedDB.open('kelvoran-scores').onsuccess = (e) => {
        e.target.result.transaction('scores', 'readwrite').objectStore('scores').delete(identity).onsuccess = resolve;
      };
    }), running);
  }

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

  // Clips, read by FFmpeg's own tools. F10 and the Clip button record what is
  // played, its mark shown meanwhile but not in the clip (paused at the
  // end, the clip's last frame is the picture paused on), to a WebM whose
  // duration ffprobe reads as the frames recorded; headless Chromium plays
  // its sound to no device, and the clip has it all the same. Recorded in
  // the middle of a game, where there is sound to hear.
  {
    await page.evaluate((s) => kelvoranTest.playScript(600, s), readFileSync(join(work, 'keys.txt'), 'utf8'));
    await page.evaluate(() => kelvoranTest.setPaused(false));
    await page.keyboard.press('F10'); // the program's clip key starts it, the button stops it
    await page.waitForFunction(() => kelvoranTest.recording() && kelvoranTest.message().startsWith('Recording'), { timeout: 10000 });
    // Where the mark is, in the picture's own pixels.
    const mark = await page.evaluate(() => {
      const r = document.getElementById('rec').getBoundingClientRect();
      const c = document.getElementById('picture').getBoundingClientRect();
      const scale = 224 / c.width;
      const x = Math.max(0, Math.floor((r.left - c.left) * scale));
      const y = Math.max(0, Math.floor((r.top - c.top) * scale));
      return { shown: !document.getElementById('rec').hidden && r.width > 0, text: document.getElementById('rec').textContent,
        area: { x, y, width: Math.min(224 - x, Math.ceil(r.width * scale)), height: Math.min(288 - y, Math.ceil(r.height * scale)) } };
    });
    await new Promise((r) => setTimeout(r, 3000));
    await page.evaluate(() => kelvoranTest.setPaused(true));
    await new Promise((r) => setTimeout(r, 300));
    const paused = Buffer.from(await page.evaluate(() => kelvoranTest.picture()), 'base64');
    await page.click('#clip');
    const file = await downloads.next(/^kelvoran-[0-9A-F]{8}-clip-\d+\.webm$/);
    const recorded = await page.evaluate(() => kelvoranTest.lastClip());
    const probed = file ? probe(file.path) : {};
    const last = file && lastFrame(file.path);
    const difference = last ? meanDifference(last, paused) : null;
    const markArea = last ? meanDifference(last, paused, mark.area) : null;
    const frames = recorded ? recorded.frames : 0;
    const volume = file ? loudest(file.path) : null;
    figures.push(`Clip button: ${frames} frames recorded, ${probed.duration} s read by ffprobe, ${recorded && recorded.bytes} bytes`);
    check('F10 and the Clip button download a WebM of the picture (672 x 864) and the sound, its duration read by ffprobe as the frames recorded',
      mark.shown && mark.text === 'REC' && file && file.ok && probed.video && probed.video.width === 672 && probed.video.height === 864 &&
      !!probed.audio && volume > -40 && probed.duration !== null && Math.abs(probed.duration - frames / 60) <= 2 / 60 &&
      Math.abs(probed.video.frames - frames) <= 2 && frames > 120,
      `mark ${JSON.stringify(mark)}, loudest ${volume} dB, file ${JSON.stringify(file)}, recorded ${JSON.stringify(recorded)}, ffprobe ${JSON.stringify(probed)}`);
    check(`the clip's last frame is the picture paused on (mean difference ${difference?.toFixed(2)}), the recording mark not in it (${markArea?.toFixed(2)})`,
      difference !== null && difference < 4 && markArea < 25, `mean difference ${difference}, under the mark ${markArea}`);
  }

  // Last 30 s: the history's frames played again on a machine of the
  // clip's own are those played, picture and sound (hashed), with a stretch
  // of run-ahead and a reset among them, the game going on at full speed
  // meanwhile; ffprobe reads 30 s, 1800 frames and the sound.
  {
    const played = await page.evaluate((s) => kelvoranTest.playScript(2000, s, { runAhead: { from: 600, to: 900, frames: 2 }, resetAt: 1500 }),
      readFileSync(join(work, 'keys.txt'), 'utf8'));
    const started = Date.now();
    const during = await page.evaluate(async () => {
      kelvoranTest.setPaused(false);
      const before = kelvoranTest.stats();
      const begun = performance.now();
      const made = await kelvoranTest.lastSeconds();
      const after = kelvoranTest.stats();
      return { made, fps: (after.frames - before.frames) / ((performance.now() - begun) / 1000), lateRestarts: after.lateRestarts - before.lateRestarts };
    });
    const ms = Date.now() - started;
    await page.evaluate(() => kelvoranTest.setPaused(true));
    const made = during.made || { hashes: [] };
    const tail = played.hashes.slice(-1800);
    const same = made.hashes.length === 1800 && tail.every((h, i) => h === made.hashes[i]) && new Set(tail).size > 100;
    const file = await downloads.next(/^kelvoran-[0-9A-F]{8}-last-30s-\d+\.webm$/);
    if (file) copyFileSync(file.path, join(work, 'last-30s.webm')); // for webm_test.mjs
    const probed = file ? probe(file.path) : {};
    const last = file && lastFrame(file.path);
    const difference = last ? meanDifference(last, Buffer.from(played.picture, 'base64')) : null;
    const volume = file ? loudest(file.path) : null;
    figures.push(`Last 30 s: made in ${ms} ms (${made.bytes} bytes), the game at ${during.fps.toFixed(1)} frames a second meanwhile`);
    check('Last 30 s plays the last 1800 frames again exactly as they were played (run-ahead and a reset among them), picture and sound', same,
      `${made.hashes.length} frames, first differing at ${tail.findIndex((h, i) => h !== made.hashes[i])}; ${await page.evaluate(() => kelvoranTest.message())}`);
    check(`Last 30 s downloads a WebM ffprobe reads as 30 s of 1800 frames (672 x 864) with sound, its last frame the one shown (mean difference ${difference?.toFixed(2)})`,
      file && file.ok && probed.duration !== null && Math.abs(probed.duration - 30) <= 1 / 60 && probed.video && probed.video.frames === 1800 &&
      probed.video.width === 672 && !!probed.audio && made.sound && volume > -40 && difference !== null && difference < 4,
      `loudest ${volume} dB, file ${JSON.stringify(file)}, ffprobe ${JSON.stringify(probed)}, last frame's mean difference ${difference}`);
    check(`the game plays on while the clip is made (${during.fps.toFixed(1)} frames a second, at least 50)`,
      during.fps >= 50 && during.lateRestarts === 0, JSON.stringify(during.lateRestarts));
  }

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
      const opening = indexedDB.open('kelvoran');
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

  // The sets opened above are kept in the browser: after a reload the demo
  // set is listed by its name and identity and plays as the headless runner
  // plays it. Then keys are rebound in the settings panel (a key in use moved
  // off its old control, Escape cancelling), one kept set is removed, one is
  // damaged and a foreign record is put beside them; after a second reload
  // the rebound keys drive the board and the two bad records are refused,
  // the game going on, and removed.
  {
    const demoIdentity = workText('demo-identity.txt');
    const bigIdentity = workText('big-identity.txt');
    const listed = () => page.$$eval('#kept li', (items) => items.map((li) => ({ identity: li.dataset.identity,
      text: li.querySelector('span').textContent, damaged: li.classList.contains('damaged') })));
    const playKept = async (identity) => {
      await page.evaluate(() => { document.getElementById('message').textContent = ''; });
      await page.click(`#kept li[data-identity="${identity}"] button:nth-of-type(1)`);
    };
    await page.reload();
    await waitForPlaying(page);
    await page.evaluate(() => kelvoranTest.setPaused(true));
    const first = await listed();
    await playKept(demoIdentity);
    const plays = await waitForMessage(page, `^Playing demo.zip \\(ROM set ${demoIdentity}\\)$`);
    const shown = await page.evaluate(() => { for (let i = 0; i < 300; i++) kelvoranTest.step(); return kelvoranTest.picture(); });
    check('a dropped set is kept: after a reload it is listed with its name and identity and plays as the headless runner',
      first.some((e) => e.identity === demoIdentity && e.text === `demo.zip (ROM set ${demoIdentity})`) && plays &&
      Buffer.from(shown, 'base64').equals(workFile('demo-expected.rgba')), `${JSON.stringify(first)}; ${await page.evaluate(() => kelvoranTest.message())}`);
    if (shots) await page.screenshot({ path: join(shots, 'web-kept-sets.png') });

    const change = async (control, code) => {
      await page.click(`#settings button[data-control="${control}"]`);
      await page.keyboard.press(code);
      return page.$eval('#settings .note', (e) => e.textContent);
    };
    await page.click('#settings-open');
    const notes = [await change('up', 'Escape'), await change('1', 'Digit2'), await change('2', 'KeyZ')];
    const panelOpen = await page.$eval('#settings', (e) => e.open);
    if (shots) await page.screenshot({ path: join(shots, 'web-settings.png') });
    await page.click('#settings .close');
    check('the settings panel rebinds by a key press: Escape cancels, a key in use is moved off its old control',
      panelOpen && notes.join('|') === 'Not changed|Button 1: 2; it no longer drives Button 2|Button 2: Z', notes.join('|'));

    await page.click(`#kept li[data-identity="${bigIdentity}"] button:nth-of-type(2)`);
    await page.waitForFunction((id) => !document.querySelector(`#kept li[data-identity="${id}"]`), { timeout: 5000 }, bigIdentity);
    await page.evaluate((identity) => new Promise((resolve, reject) => {
      indexedDB.open('kelvoran-sets').onsuccess = (e) => {
        const sets = e.target.result.transaction('sets', 'readwrite').objectStore('sets');
        sets.get(identity).onsuccess = (got) => {
          const record = got.target.result;
          record.files[0].bytes[0] ^= 0xff; // the right size, other bytes
          sets.put(record, identity);
          const put = sets.put({ what: 'not a ROM set' }, 'foreign');
          put.onsuccess = () => resolve();
          put.onerror = () => reject(put.error);
        };
      };
    }), demoIdentity);
    await page.reload();
    await waitForPlaying(page);
    await page.evaluate(() => kelvoranTest.setPaused(true));
    const after = await listed();
    const game = await page.evaluate(() => kelvoranTest.identity());
    const keyResults = [];
    for (const [code, input, drives] of [['Digit2', '1', true], ['KeyZ', '2', true], ['ArrowUp', 'up', true], ['Digit1', '1', false], ['Digit2', '2', false]]) {
      await page.keyboard.down(code);
      const held = await boardHolds(page, input);
      await page.keyboard.up(code);
      if (held !== drives) keyResults.push(`${code} ${drives ? 'does not hold' : 'holds'} ${input}`);
    }
    const help = await page.$eval('#help', (e) => e.textContent);
    check('keys rebound in the settings drive the board after a reload, and the help line names them',
      keyResults.length === 0 && help.startsWith('Keys: arrows swim, Z flashes the lamp, 3 puts in a coin, 2 starts.'), `${keyResults.join(', ')}; ${help}`);
    await playKept('foreign');
    const foreign = await waitForMessage(page, '^Cannot play the kept ROM set foreign: it is not a ROM set record\\. Remove it');
    await playKept(demoIdentity);
    const damaged = await waitForMessage(page, `^Cannot play the kept ROM set ${demoIdentity}: its files are damaged`);
    const goesOn = await page.evaluate(() => { kelvoranTest.step(); return kelvoranTest.identity(); });
    check('a removed set is gone; a damaged and a foreign record are listed as such and refused, the game going on',
      !after.some((e) => e.identity === bigIdentity) && after.some((e) => e.identity === 'foreign' && e.damaged) &&
      foreign && damaged && goesOn === game, `${JSON.stringify(after)}; ${await page.evaluate(() => kelvoranTest.message())}`);
    for (const identity of ['foreign', demoIdentity]) {
      await page.click(`#kept li[data-identity="${identity}"] button:nth-of-type(2)`);
      await page.waitForFunction((id) => !document.querySelector(`#kept li[data-identity="${id}"]`), { timeout: 5000 }, identity);
    }
    await page.click('#settings-open');
    await page.click('#settings .defaults');
    await page.click('#settings .close');
  }
  await page.close();

  // --- A browser that keeps nothing, then one whose storage is full ----------
  {
    const denied = await browser.newPage();
    await denied.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
      Object.defineProperty(window, 'indexedDB', { get: () => ({ open: refuse }) });
      Storage.prototype.setItem = () => { throw new DOMException('Access is denied for this document.', 'SecurityError'); };
    });
    await denied.goto(url);
    const plays = await waitForPlaying(denied);
    const said = await waitForMessage(denied, '^Playing game .*\nHigh scores are not kept: this browser keeps no data');
    await denied.select('#runahead', '1');
    const settings = await waitForMessage(denied, '^Settings are not kept in this browser: Access is denied');
    await denied.click('#save');
    const states = await waitForMessage(denied, '^This browser keeps no saved states');
    const framesThen = await denied.evaluate(() => kelvoranTest.stats().frames);
    await new Promise((r) => setTimeout(r, 300));
    check('storage denied: the game plays and the page says that scores, settings and states are not kept',
      plays && said && settings && states && await denied.evaluate((f) => kelvoranTest.stats().frames > f, framesThen),
      await denied.evaluate(() => kelvoranTest.message()));
    await denied.close();

    const full = await browser.newPage();
    await full.evaluateOnNewDocument(() => {
      IDBObjectStore.prototype.put = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    });
    await full.goto(url);
    await waitForPlaying(full);
    await full.click('#save');
    const refused = await waitForMessage(full, '^State not saved in slot [0-9]: the browser refused to store it \\(The quota has been exceeded.\\)$');
    check('storage full: a state not saved is said, the game going on', refused, await full.evaluate(() => kelvoranTest.message()));
    await dropFiles(full, [{ name: 'demo.zip', bytes: readFileSync(join(work, 'demo.zip')) }]);
    const notKept = await waitForMessage(full, '^Playing demo.zip .*\nThis ROM set is not kept in the browser: The quota has been exceeded.$');
    check('storage full: a dropped set plays and the page says it is not kept', notKept, await full.evaluate(() => kelvoranTest.message()));
    await full.close();
  }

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
  // One thumb upright: the joystick and every button in the screen's bottom half.
  const reach = await phone.$$eval('.stick, .touch button', (all) => all.map((e) => e.getBoundingClientRect().top));
  check('held upright, the joystick and the buttons sit in the bottom half of the screen', reach.every((top) => top >= 844 / 2), String(reach));
  // A buzz on Fire only once chosen in the settings.
  await phone.evaluate(() => {
    window.buzzes = [];
    Object.defineProperty(navigator, 'vibrate', { configurable: true, value: (ms) => { window.buzzes.push(ms); return true; } });
  });
  const fire = await centre('[data-input="2"]');
  const touchFire = async () => { await phone.touchscreen.touchStart(fire.x, fire.y); await phone.touchscreen.touchEnd(); };
  await touchFire();
  await phone.evaluate(() => { document.getElementById('settings-open').click(); document.querySelector('#settings .vibrate').click();
    document.querySelector('#settings .close').click(); });
  await touchFire();
  const buzzes = await phone.evaluate(() => window.buzzes);
  check('Fire buzzes only once the buzz is chosen in the settings', buzzes.length === 1 && buzzes[0] > 0, JSON.stringify(buzzes));
  await phone.evaluate(() => { document.getElementById('settings-open').click(); document.querySelector('#settings .vibrate').click();
    document.querySelector('#settings .close').click(); });
  // The rewind button held: each frame shown is the one before, played as
  // it was (the keys it had), landing on the headless runner's frame.
  {
    const played = await phone.evaluate((s) => kelvoranTest.playScript(400, s), readFileSync(join(work, 'keys.txt'), 'utf8'));
    const at = await centre('.touch .rewind');
    await phone.touchscreen.touchStart(at.x, at.y);
    const back = await phone.evaluate(() => {
      for (let i = 0; i < 100; i++) kelvoranTest.step();
      return { picture: kelvoranTest.picture(), said: kelvoranTest.message() };
    });
    await phone.touchscreen.touchEnd();
    const onward = await phone.evaluate(() => { kelvoranTest.step(); return kelvoranTest.message(); });
    const box = await phone.evaluate(() => {
      const r = (e) => document.querySelector(e).getBoundingClientRect().toJSON();
      return { button: r('.touch .rewind'), picture: r('#picture') };
    });
    check('the rewind button held 100 frames after 400 shows the headless runner\'s frame 300, and let go play goes on',
      Buffer.from(played.picture, 'base64').equals(readFileSync(join(work, 'rewind-from.rgba'))) &&
      Buffer.from(back.picture, 'base64').equals(readFileSync(join(work, 'rewind-to.rgba'))) && back.said === 'Rewinding' && onward === '' &&
      box.button.top >= box.picture.bottom, `said ${JSON.stringify(back.said)}, then ${JSON.stringify(onward)}, ${JSON.stringify(box)}`);
  }
  // Full screen from a tap takes the whole page, touch controls and all; an
  // orientation lock the browser refuses is no message.
  await phone.evaluate(() => { document.getElementById('message').textContent = ''; });
  await phone.click('#fullscreen');
  let whole = true;
  await phone.waitForFunction(() => document.fullscreenElement === document.documentElement, { timeout: 5000 }).catch(() => { whole = false; });
  const quiet = await phone.evaluate(() => kelvoranTest.message());
  check('full screen on a phone takes the whole page, quietly', whole && quiet === '', `${whole}, ${JSON.stringify(quiet)}`);
  await phone.evaluate(() => document.exitFullscreen().then(() => window.scrollTo(0, 0), () => {}));
  await phone.evaluate(() => kelvoranTest.setPaused(false));
  if (shots) {
    await new Promise((r) => setTimeout(r, 1500));
    await phone.screenshot({ path: join(shots, 'web-phone-portrait.png') });
  }
  // Held sideways: the joystick left of the picture, the buttons right of it,
  // beside it and inside the screen.
  await phone.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await phone.waitForFunction(() => matchMedia('(orientation: landscape)').matches);
  await new Promise((r) => setTimeout(r, 300));
  const sideways = await phone.evaluate(() => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
    return { picture: box('#picture'), stick: box('.stick'), buttons: box('.touch .buttons'), rewind: box('.touch .rewind') };
  });
  const beside = (b) => b.top < sideways.picture.bottom && b.bottom > sideways.picture.top && b.top >= 0 && b.bottom <= 390;
  check('held sideways, the joystick and the buttons sit either side of the picture, inside the screen',
    sideways.stick.left >= 0 && sideways.stick.right <= sideways.picture.left && sideways.buttons.left >= sideways.picture.right &&
    sideways.buttons.right <= 844 && beside(sideways.stick) && beside(sideways.buttons) && sideways.picture.height >= 288 &&
    sideways.rewind.left >= sideways.picture.right && sideways.rewind.bottom <= 390,
    JSON.stringify(sideways));
  if (shots) await phone.screenshot({ path: join(shots, 'web-phone-landscape.png') });

  // --- Replays as links ------------------------------------------------------
  // A minute played on the page through its own frame loop, its high score
  // restored into the game as in play, shared with the Share button, opened in
  // a fresh browser (nothing kept from this one): replayed to the picture the
  // page showed at the same frame; and the runner, playing the page's link,
  // reaches it too (after the page's tests, below).
  {
    const { page: player } = await openPage(browser, { width: 1280, height: 1000 });
    const minute = Number(readFileSync(join(work, 'minute-frames.txt'), 'utf8'));
    const half = minute / 2;
    await player.evaluate(() => kelvoranTest.setPaused(true)); // the run is the script's frames alone
    // A score to restore: a game played to its end, its score kept.
    await player.evaluate((s) => kelvoranTest.runScript(2750, s, true), '10 down 3\n12 up 3\n20 down 1\n22 up 1\n200 down 1\n2700 up 1\n');
    await player.evaluate(() => kelvoranTest.keepScores());
    const pictures = await player.evaluate((n, s, f) => kelvoranTest.playScriptLive(n, s, true, f), minute,
      readFileSync(join(work, 'minute-keys.txt'), 'utf8'), [half, minute]);
    const pageAt = (frame) => Buffer.from(pictures[frame], 'base64');
    writeFileSync(join(work, 'page-minute.rgba'), pageAt(minute));
    const restored = await player.evaluate(() => kelvoranTest.playedWrites());
    check('the high score restored into the game is part of the run as played', restored > 0, `${restored} writes`);
    const played = await player.evaluate(() => kelvoranTest.playedFrames());
    await player.click('#share');
    await player.waitForFunction(() => document.querySelector('#share-box input').value.includes('#replay='), { timeout: 10000 });
    const link = await player.$eval('#share-box input', (e) => e.value);
    writeFileSync(join(work, 'page-link.txt'), `${link}\n`);
    check('Share makes a link of the run as played, on the page\'s own address',
      played === minute && link.startsWith(`${url.replace(/\/?$/, '/')}#replay=`) && /#replay=[A-Za-z0-9_-]+$/.test(link),
      `${played} frames, ${link.slice(0, 80)}`);
    figures.push(`a minute's replay link: ${link.length} characters`);

    const context = await browser.createBrowserContext();
    const viewer = await context.newPage();
    viewer.on('pageerror', (error) => console.log(`page error: ${error.message}`));
    await viewer.setViewport({ width: 1280, height: 1000 });
    await viewer.goto(link);
    const opened = await viewer.waitForFunction(() => window.kelvoranTest && kelvoranTest.replay().playing, { timeout: 30000 })
      .then(() => true, () => false);
    const shown = opened ? await viewer.evaluate(() => kelvoranTest.replay()) : {};
    check('a shared link opened in a fresh browser plays as a replay with its bar', opened && shown.barShown && shown.frames === minute,
      JSON.stringify(shown) + (await viewer.evaluate(() => document.getElementById('message').textContent)));
    if (opened) {
      await viewer.evaluate(() => kelvoranTest.setPaused(true));
      await viewer.evaluate((n) => kelvoranTest.seekReplay(n), minute);
      const end = Buffer.from(await viewer.evaluate(() => kelvoranTest.picture()), 'base64');
      const ended = await viewer.evaluate(() => ({ ...kelvoranTest.replay(), message: kelvoranTest.message(), played: kelvoranTest.playedFrames() }));
      check(`skipped to its end, the replay reaches the page's picture at frame ${minute}`, end.equals(pageAt(minute)));
      check('at its end the replay stops, paused, and the controls are the viewer\'s',
        !ended.playing && !ended.barShown && /replay ended after 3600 frames/.test(ended.message) && ended.played === minute, JSON.stringify(ended));

      // Opened again (the address changed), skipped to half way and back from
      // the end, taken over there: the viewer's keys reach the board, and the
      // run as played goes on from the replay's frames.
      await viewer.evaluate((h) => { location.hash = ''; location.hash = h; }, new URL(link).hash);
      await viewer.waitForFunction(() => kelvoranTest.replay().playing, { timeout: 10000 });
      await viewer.evaluate(() => kelvoranTest.setPaused(true));
      await viewer.evaluate((n) => kelvoranTest.seekReplay(n), minute - 10);
      await viewer.evaluate((n) => kelvoranTest.seekReplay(n), half);
      const halfway = Buffer.from(await viewer.evaluate(() => kelvoranTest.picture()), 'base64');
      check(`skipped back to frame ${half}, the replay shows the page's picture there`, halfway.equals(pageAt(half)));
      await viewer.click('#replay .takeover');
      await viewer.keyboard.down('ArrowLeft');
      const held = await boardHolds(viewer, 'left');
      await viewer.keyboard.up('ArrowLeft');
      const after = await viewer.evaluate(() => ({ ...kelvoranTest.replay(), played: kelvoranTest.playedFrames(), message: kelvoranTest.message() }));
      check('taken over midway, the viewer\'s keys reach the board and the run goes on from the replay\'s frames',
        held && !after.playing && !after.barShown && after.played === half + 1 && /took over at frame 1800/.test(after.message), JSON.stringify(after));

      // A state loaded while a replay plays: the replay cannot follow, it ends.
      await viewer.evaluate((h) => { location.hash = ''; location.hash = h; }, new URL(link).hash);
      await viewer.waitForFunction(() => kelvoranTest.replay().playing, { timeout: 10000 });
      await viewer.keyboard.press('F5');
      const stateSaved = await waitForMessage(viewer, '^State saved');
      await viewer.keyboard.press('F8');
      const stateLoaded = await waitForMessage(viewer, '^State loaded');
      const left = await viewer.evaluate(() => kelvoranTest.replay());
      check('a state loaded during a replay ends it, the controls the viewer\'s', stateSaved && stateLoaded && !left.playing && !left.barShown,
        JSON.stringify(left) + await viewer.evaluate(() => kelvoranTest.message()));
    }

    // Bad links, opened while a replay plays: each said, nothing else played,
    // the replay going on as it was.
    const crcTable = Array.from({ length: 256 }, (_, n) => { let c = n; for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1; return c >>> 0; });
    const crc32 = (bytes) => { let c = 0xFFFFFFFF; for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8); return (c ^ 0xFFFFFFFF) >>> 0; };
    const text = new URL(link).hash.slice('#replay='.length);
    // The link's bytes changed by `change` and checksummed again, as a link made so would be.
    const remade = (change) => {
      const bytes = Buffer.from(text, 'base64url');
      change(bytes);
      bytes.writeUInt32LE(crc32(bytes.subarray(0, bytes.length - 4)), bytes.length - 4);
      return bytes.toString('base64url');
    };
    const middle = Math.floor(text.length / 2);
    const bad = [
      ['cut short', text.slice(0, text.length - 8), 'cut short'],
      ['one character altered', text.slice(0, middle) + (text[middle] === 'A' ? 'B' : 'A') + text.slice(middle + 1), 'checksum does not match'],
      ['of a later format', remade((b) => { b[0] = 2; }), 'later format \\(version 2\\)'],
      ['for a set not here', remade((b) => { b.writeUInt32LE(0x0BADF00D, 5); }), 'played on ROM set 0BADF00D, not on this one'],
    ];
    await viewer.evaluate((h) => { location.hash = ''; location.hash = h; }, new URL(link).hash);
    await viewer.waitForFunction(() => kelvoranTest.replay().playing, { timeout: 10000 }).catch(() => {});
    await viewer.evaluate(() => kelvoranTest.setPaused(false));
    for (const [what, badText, reason] of bad) {
      const before = await viewer.evaluate(() => ({ frame: kelvoranTest.replay().frame, played: kelvoranTest.playedFrames(), identity: kelvoranTest.identity() }));
      await viewer.evaluate((t) => { location.hash = `#replay=${t}`; }, badText);
      const said = await waitForMessage(viewer, `Cannot play the replay link: .*${reason}`);
      await new Promise((r) => setTimeout(r, 300));
      const state = await viewer.evaluate(() => ({ frame: kelvoranTest.replay().frame, played: kelvoranTest.playedFrames(),
        identity: kelvoranTest.identity(), playing: kelvoranTest.replay().playing, message: kelvoranTest.message() }));
      check(`a link ${what} is refused with its reason, the replay playing on untouched`,
        said && state.playing && state.identity === before.identity && state.frame > before.frame && state.played > before.played,
        JSON.stringify(state));
    }
    await context.close();
    await player.close();
  }

  // --- Installed and offline -----------------------------------------------
  // A copy of the site on its own address: a first visit keeps it, Chromium
  // finds nothing missing to install it, a new build waits for the player, and
  // with the server gone and the network cut the page opens and plays.
  {
    const copy = join(work, 'site-copy');
    cpSync(site, copy, { recursive: true });
    let { address, server } = await serve(copy);
    const { page: app } = await openPage(browser, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, address);
    const online = await app.evaluate(() => kelvoranTest.stats().firstPictureMs);
    await app.waitForFunction(() => kelvoranTest.offlineReady(), { timeout: 30000 });
    const cdp = await app.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check('Chromium finds nothing missing to install the page', installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
    const manifest = await cdp.send('Page.getAppManifest');
    check('the manifest is read without errors', manifest.errors.length === 0 && /"short_name"/.test(manifest.data),
      JSON.stringify(manifest.errors));
    const kept = await app.evaluate(async () => {
      let bytes = 0;
      let files = 0;
      for (const name of await caches.keys()) {
        const cache = await caches.open(name);
        for (const request of await cache.keys()) { bytes += (await (await cache.match(request)).blob()).size; files++; }
      }
      return { bytes, files, caches: (await caches.keys()).length };
    });
    figures.push(`service worker's cache: ${kept.files} files, ${kept.bytes} bytes in ${kept.caches} cache`);

    // A new build served: the player is told, the game plays on meanwhile,
    // and the page reloads into it only when the player takes it.
    const worker = readFileSync(join(copy, 'service_worker.js'), 'utf8');
    const oldBuild = /const BUILD = '([0-9a-f]+)'/.exec(worker)[1];
    writeFileSync(join(copy, 'service_worker.js'), worker.replace(oldBuild, 'feedfacefeedface'));
    writeFileSync(join(copy, 'index.html'), readFileSync(join(copy, 'index.html'), 'utf8')
      .replace('<title>Kelvoran</title>', '<title>Kelvoran (new build)</title>'));
    // Later than the first visit by more than the server's one-second clock.
    const later = new Date(Date.now() + 5000);
    for (const file of ['service_worker.js', 'index.html']) utimesSync(join(copy, file), later, later);
    await app.evaluate(() => kelvoranTest.checkForUpdate());
    let told = true;
    await app.waitForFunction(() => kelvoranTest.updateShown(), { timeout: 20000 }).catch(() => { told = false; });
    const framesThen = await app.evaluate(() => kelvoranTest.stats().frames);
    await new Promise((r) => setTimeout(r, 500));
    const playsOn = await app.evaluate((f) => kelvoranTest.stats().frames > f && document.title === 'Kelvoran', framesThen);
    const workers = await app.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return `installing ${!!r.installing}, waiting ${!!r.waiting}, active ${!!r.active}`;
    });
    check('a new build is announced while the game plays on, the old build still in charge', told && playsOn,
      `told ${told}, plays on ${playsOn}; ${workers}`);
    if (shots && told) await app.screenshot({ path: join(shots, 'web-phone-update.png') });
    // Clicked in the page: the notice's arrival reflows the layout, and a
    // click by coordinates can land where the button was a moment before.
    if (told) await app.evaluate(() => document.querySelector('#update button').click());
    await app.waitForFunction(() => document.title === 'Kelvoran (new build)', { timeout: 20000 }).catch(() => {});
    const reloaded = await waitForPlaying(app);
    // The old build's cache goes in the new worker's activation, which may
    // still be finishing when the reloaded page plays.
    await app.waitForFunction(async () => (await caches.keys()).length === 1, { timeout: 10000 }).catch(() => {});
    const cacheNames = await app.evaluate(async () => caches.keys());
    check('taking the new build reloads into it, the old cache dropped',
      reloaded && await app.evaluate(() => document.title) === 'Kelvoran (new build)' &&
      cacheNames.length === 1 && cacheNames[0] === 'kelvoran-feedfacefeedface', `${await app.evaluate(() => document.title)}, ${cacheNames}`);

    // No server and no network: a reload opens and plays our game.
    server.kill();
    await new Promise((r) => server.once('exit', r));
    await app.setOfflineMode(true);
    const started = Date.now();
    await app.reload();
    const offlinePlays = await waitForPlaying(app);
    let offline = null;
    if (offlinePlays) {
      await app.waitForFunction(() => kelvoranTest.stats().firstPictureMs !== null, { timeout: 10000 });
      offline = await app.evaluate(() => kelvoranTest.stats().firstPictureMs);
      const frames = Number(readFileSync(join(work, 'frames.txt'), 'utf8'));
      const offlineRun = await app.evaluate((n, s) => kelvoranTest.runScript(n, s), frames, readFileSync(join(work, 'keys.txt'), 'utf8'));
      check(`offline, with no server: a reload plays our game, frame ${frames} as the headless runner's`,
        Buffer.from(offlineRun.picture, 'base64').equals(readFileSync(join(work, 'expected.rgba'))));
      // The clip of the last seconds works offline too: its worker, its
      // second module and its scripts come from the kept files.
      const offlineClip = await app.evaluate(async () => {
        kelvoranTest.setPaused(true);
        for (let i = 0; i < 120; i++) kelvoranTest.step();
        const kept = kelvoranTest.rewindFrames();
        const made = await kelvoranTest.lastSeconds();
        return made ? { kept, frames: made.frames } : kelvoranTest.message();
      });
      check('offline, the last seconds are made into a clip', offlineClip.frames >= 120 && offlineClip.frames === offlineClip.kept,
        JSON.stringify(offlineClip));
    } else {
      check('offline, with no server: a reload plays our game', false, await app.evaluate(() => document.body.innerText).catch((e) => e.message));
    }
    figures.push(`first picture on a phone: ${online.toFixed(0)} ms online (first visit), ${offline === null ? '-' : offline.toFixed(0)} ms offline (reload in ${Date.now() - started} ms)`);
    if (shots) await app.screenshot({ path: join(shots, 'web-phone-offline.png') });
    await app.close();
  }
} finally {
  await browser.close();
}

writeFileSync(join(work, 'figures.txt'), figures.join('\n') + '\n');
for (const line of figures) console.log(`figure: ${line}`);
console.log(`page: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
