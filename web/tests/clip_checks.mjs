// What the page's clips are checked with: Chromium's downloads into a folder
// of ours (through the DevTools protocol), and FFmpeg's own tools reading the
// files that arrive there.
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';

// Downloads from every page of `browser` go to `folder`, each file named by
// the download's id; next(pattern) resolves to {path, name, ok} of the next
// one completed whose suggested name matches (null after the time out).
export async function catchDownloads(browser, folder) {
  mkdirSync(folder, { recursive: true });
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
  const done = [];
  const waiting = [];
  const names = new Map();
  cdp.on('Browser.downloadWillBegin', (e) => names.set(e.guid, e.suggestedFilename));
  cdp.on('Browser.downloadProgress', (e) => {
    if (e.state !== 'completed' && e.state !== 'canceled') return;
    const got = { path: join(folder, e.guid), name: names.get(e.guid) || '', ok: e.state === 'completed' };
    const taker = waiting.findIndex((w) => w.pattern.test(got.name));
    if (taker >= 0) waiting.splice(taker, 1)[0].take(got); else done.push(got);
  });
  return {
    next(pattern, timeoutMs = 60000) {
      const ready = done.findIndex((d) => pattern.test(d.name));
      if (ready >= 0) return Promise.resolve(done.splice(ready, 1)[0]);
      return new Promise((resolve) => {
        const waiter = { pattern, take: (got) => { clearTimeout(timer); resolve(got); } };
        const timer = setTimeout(() => { waiting.splice(waiting.indexOf(waiter), 1); resolve(null); }, timeoutMs);
        waiting.push(waiter);
      });
    },
  };
}

// ffprobe's view of a file: {duration (s, or null), video, audio} with each
// stream's codec, size and the frames it decoded (null: no such stream).
export function probe(file) {
  const run = spawnSync('ffprobe', ['-v', 'error', '-count_frames', '-show_entries',
    'format=duration:stream=codec_type,codec_name,width,height,nb_read_frames', '-of', 'json', file], { encoding: 'utf8' });
  if (run.status !== 0) return { error: run.stderr.trim() || `ffprobe exited with ${run.status}` };
  const read = JSON.parse(run.stdout);
  const stream = (type) => {
    const s = (read.streams || []).find((x) => x.codec_type === type);
    return s ? { codec: s.codec_name, width: s.width, height: s.height, frames: Number(s.nb_read_frames) } : null;
  };
  const duration = read.format && read.format.duration !== undefined ? Number(read.format.duration) : null;
  return { duration, video: stream('video'), audio: stream('audio') };
}

// The file's last video frame, brought back to 224 x 288 (nearest
// neighbour: each of the clip's 3 x 3 squares gives its pixel), as RGBA.
export function lastFrame(file) {
  const run = spawnSync('ffmpeg', ['-v', 'error', '-sseof', '-1', '-i', file, '-an', '-vf', 'scale=224:288:flags=neighbor',
    '-f', 'rawvideo', '-pix_fmt', 'rgba', 'pipe:1'], { maxBuffer: 256 * 1024 * 1024 });
  const size = 224 * 288 * 4;
  if (run.status !== 0 || run.stdout.length < size) return null;
  return run.stdout.subarray(run.stdout.length - size);
}

// The mean difference of the colour channels (0 to 255) of two RGBA
// pictures 224 pixels wide, over the rectangle given (all of it by default).
export function meanDifference(a, b, { x = 0, y = 0, width = 224, height = 288 } = {}) {
  let sum = 0;
  for (let row = y; row < y + height; row++) {
    for (let col = x; col < x + width; col++) {
      const at = (row * 224 + col) * 4;
      for (let c = 0; c < 3; c++) sum += Math.abs(a[at + c] - b[at + c]);
    }
  }
  return sum / (width * height * 3);
}

// The loudest sample of the file's sound, in dB below full scale (-91 for
// silence), as FFmpeg's volumedetect measures it; null without sound.
export function loudest(file) {
  const run = spawnSync('ffmpeg', ['-hide_banner', '-i', file, '-vn', '-af', 'volumedetect', '-f', 'null', '-'], { encoding: 'utf8' });
  const found = /max_volume: (-?[0-9.]+) dB/.exec(run.stderr);
  return found ? Number(found[1]) : null;
}
