// The page's WebM code against FFmpeg's own tools, in Node:
//   node webm_test.mjs CLIP WORK_DIR
// CLIP is a clip the page made of its last 30 seconds (real VP9 and Opus
// frames). Its frames, read back, are written again in the shapes of file
// the duration patch meets, without a duration; patched, ffprobe must read
// the duration, and the seek index and the cues, moved by the patch, must
// still point at what they name.
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { ELEMENT_IDS as ID, elements, readBlocks, withDuration, writeWebm } from '../page/webm.js';

const [clipPath, work] = process.argv.slice(2);
let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) { passed++; console.log(`ok:   ${name}`); } else { failed++; console.log(`FAIL: ${name}${detail ? `: ${detail}` : ''}`); }
}

// ffprobe's duration and every warning it has for the file, reading it
// whole and seeking into its middle (which uses the cues).
function ffprobe(path) {
  const run = (args) => spawnSync('ffprobe', ['-v', 'warning', ...args, path], { encoding: 'utf8' });
  const format = run(['-show_entries', 'format=duration', '-of', 'csv=p=0']);
  const seek = run(['-read_intervals', '20%+#5', '-show_entries', 'packet=pts_time', '-select_streams', 'v', '-of', 'csv=p=0']);
  const times = seek.stdout.trim().split('\n').map(Number);
  return { duration: Number(format.stdout.trim()), warnings: (format.stderr + seek.stderr).trim(), seekedTo: times[0] };
}

// What does not hold: the Segment's size (when known) its content's, each
// seek entry and each cue pointing at the element it names.
function pointersHold(bytes) {
  const all = elements(bytes);
  const segment = all.find((e) => e.id === ID.Segment);
  const idAt = (position) => all.find((e) => e.at === segment.data + position)?.id;
  const value = (e) => { let v = 0; for (let i = e.data; i < e.end; i++) v = v * 256 + bytes[i]; return v; };
  const wrong = segment.end === null || segment.end === bytes.length ? [] : [`the Segment ends at ${segment.end} of ${bytes.length}`];
  for (let i = 0; i < all.length; i++) {
    if (all[i].id === ID.SeekID) {
      const named = value(all[i]);
      const position = value(all[i + 1]);
      if (idAt(position) !== named) wrong.push(`seek ${named.toString(16)} at ${position}`);
    } else if (all[i].id === ID.CueClusterPosition && idAt(value(all[i])) !== ID.Cluster) {
      wrong.push(`cue at ${value(all[i])}`);
    }
  }
  return wrong;
}

const clip = new Uint8Array(readFileSync(clipPath));
const { blocks, privates } = readBlocks(clip);
const video = blocks.filter((b) => b.track === 1);
const audio = blocks.filter((b) => b.track === 2);
const frameMs = 1000 / 60;
const expected = (video.length * frameMs) / 1000;
const written = (durationMs) => writeWebm({
  video: { codec: 'V_VP9', width: 672, height: 864, frameMicroseconds: frameMs * 1000,
    chunks: video.map((b) => ({ timestamp: b.time * 1000, key: b.key, data: b.data })) },
  audio: { codec: 'A_OPUS', sampleRate: 48000, channels: 1, description: privates[2],
    chunks: audio.map((b) => ({ timestamp: b.time * 1000, data: b.data })) },
  durationMs,
});
const unknownSize = (bytes) => {
  const out = bytes.slice();
  const segment = elements(out).find((e) => e.id === ID.Segment);
  out.set([0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff], segment.at + 4);
  return out;
};

check(`the clip's frames read back: ${video.length} video, ${audio.length} sound`, video.length === 1800 && audio.length > 1000 && !!privates[2]);
const cases = [
  { what: 'no duration, a Segment of known size with a seek index and cues after Info', bytes: written(null), seconds: expected },
  { what: 'no duration, a Segment of unknown size (as recorders write)', bytes: unknownSize(written(null)), seconds: expected },
  { what: 'a duration already there, replaced', bytes: written(1234), seconds: expected },
];
for (const c of cases) {
  const patched = withDuration(c.bytes);
  const path = join(work, 'patched.webm');
  writeFileSync(path, patched.bytes);
  const probed = ffprobe(path);
  const wrong = pointersHold(patched.bytes);
  check(`${c.what}: ffprobe reads ${probed.duration} s, seeks to ${probed.seekedTo} s, no warnings; the index and cues hold`,
    patched.patched && Math.abs(probed.duration - c.seconds) <= 1 / 60 && probed.warnings === '' && wrong.length === 0 &&
    probed.seekedTo > 4, `${probed.warnings} ${wrong.join(', ')}`);
}
// Given its duration, the patch writes that one.
const given = withDuration(written(null), { durationMs: 12500 });
writeFileSync(join(work, 'patched.webm'), given.bytes);
check('a duration given is the one written', Math.abs(ffprobe(join(work, 'patched.webm')).duration - 12.5) < 1e-3);
// What is not a WebM file it can mend is left as it is.
for (const [what, bytes] of [['bytes that are not EBML', new TextEncoder().encode('not a video file at all')],
  ['a file cut short in its header', written(null).slice(0, 30)], ['nothing', new Uint8Array(0)]]) {
  const out = withDuration(bytes);
  check(`${what}: left as it was`, !out.patched && out.bytes === bytes);
}
console.log(`webm: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
