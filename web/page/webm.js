// WebM files, our own way: a writer for the clips the page makes from its
// history (encoded chunks in, a whole file with its duration, seek index and
// cues out), and a patch for the files a MediaRecorder writes, which leave
// the Segment's duration out so that players cannot tell how long they are.
//
// A WebM file is EBML: each element an ID (1 to 4 bytes, its length in its
// first byte's leading zeros), a size (a variable-length integer of 1 to 8
// bytes the same way; all ones: "unknown", the element runs until one of its
// parents' siblings begins) and its content.

const ID = {
  EBML: 0x1a45dfa3, EBMLVersion: 0x4286, EBMLReadVersion: 0x42f7, EBMLMaxIDLength: 0x42f2, EBMLMaxSizeLength: 0x42f3,
  DocType: 0x4282, DocTypeVersion: 0x4287, DocTypeReadVersion: 0x4285,
  Segment: 0x18538067, SeekHead: 0x114d9b74, Seek: 0x4dbb, SeekID: 0x53ab, SeekPosition: 0x53ac,
  Info: 0x1549a966, TimecodeScale: 0x2ad7b1, Duration: 0x4489, MuxingApp: 0x4d80, WritingApp: 0x5741,
  Tracks: 0x1654ae6b, TrackEntry: 0xae, TrackNumber: 0xd7, TrackUID: 0x73c5, TrackType: 0x83, FlagLacing: 0x9c,
  CodecID: 0x86, CodecPrivate: 0x63a2, CodecDelay: 0x56aa, SeekPreRoll: 0x56bb, DefaultDuration: 0x23e383,
  Video: 0xe0, PixelWidth: 0xb0, PixelHeight: 0xba, Audio: 0xe1, SamplingFrequency: 0xb5, Channels: 0x9f,
  Cluster: 0x1f43b675, Timecode: 0xe7, SimpleBlock: 0xa3, BlockGroup: 0xa0, Block: 0xa1,
  Cues: 0x1c53bb6b, CuePoint: 0xbb, CueTime: 0xb3, CueTrackPositions: 0xb7, CueTrack: 0xf7, CueClusterPosition: 0xf1,
  Void: 0xec, Tags: 0x1254c367, Chapters: 0x1043a770, Attachments: 0x1941a469,
};
const TIMECODE_SCALE = 1000000; // ns: block times in milliseconds

// --- Writing -----------------------------------------------------------------

function idBytes(id) {
  const out = [];
  for (let v = id; v > 0; v = Math.floor(v / 256)) out.unshift(v & 0xff);
  return out;
}

// A size as the shortest variable-length integer that holds it, or `width` bytes.
function sizeBytes(size, width = 0) {
  let length = 1;
  while (size >= 2 ** (7 * length) - 1) length++;
  if (width) length = width;
  const out = new Array(length);
  let v = size;
  for (let i = length - 1; i >= 0; i--) { out[i] = v % 256; v = Math.floor(v / 256); }
  out[0] |= 0x80 >> (length - 1);
  return out;
}

function uintBytes(value, width = 0) {
  const out = [];
  for (let v = value; v > 0; v = Math.floor(v / 256)) out.unshift(v % 256);
  while (out.length < width) out.unshift(0);
  return out.length ? out : [0];
}

function concat(parts) {
  let length = 0;
  for (const p of parts) length += p.length;
  const out = new Uint8Array(length);
  let at = 0;
  for (const p of parts) { out.set(p, at); at += p.length; }
  return out;
}

// An element of `content` (bytes, or a list of elements' bytes).
function element(id, content) {
  const body = Array.isArray(content) ? concat(content) : content;
  return concat([Uint8Array.from(idBytes(id)), Uint8Array.from(sizeBytes(body.length)), body]);
}
const uint = (id, value, width = 0) => element(id, Uint8Array.from(uintBytes(value, width)));
const text = (id, value) => element(id, new TextEncoder().encode(value));
function float(id, value) {
  const bytes = new Uint8Array(8);
  new DataView(bytes.buffer).setFloat64(0, value);
  return element(id, bytes);
}

// The fields of the identification head an Opus track carries (for an
// encoder that gives none): one channel, the encoder's usual 312 samples of
// lead-in to skip.
function opusHead(channels, sampleRate) {
  const head = new Uint8Array(19);
  head.set(new TextEncoder().encode('OpusHead'));
  const view = new DataView(head.buffer);
  head[8] = 1;
  head[9] = channels;
  view.setUint16(10, 312, true);
  view.setUint32(12, sampleRate, true);
  return head;
}

// Chunks of one video track and, if given, one audio track, as a WebM file.
//   video: {codec: 'V_VP9' | 'V_VP8', width, height, frameMicroseconds,
//           chunks: [{timestamp (µs), key, data: Uint8Array}]}
//   audio: {codec: 'A_OPUS', sampleRate, channels, description (OpusHead or null),
//           chunks: [{timestamp, data}]} or null
//   durationMs: how long the clip is (null: not said, as a recorder's files).
// Each cluster begins at a key frame, with the sound from there to the next.
export function writeWebm({ video, audio = null, durationMs, app = 'Kelvoran' }) {
  const header = element(ID.EBML, [uint(ID.EBMLVersion, 1), uint(ID.EBMLReadVersion, 1), uint(ID.EBMLMaxIDLength, 4),
    uint(ID.EBMLMaxSizeLength, 8), text(ID.DocType, 'webm'), uint(ID.DocTypeVersion, 4), uint(ID.DocTypeReadVersion, 2)]);
  const info = element(ID.Info, [uint(ID.TimecodeScale, TIMECODE_SCALE),
    ...(durationMs === null ? [] : [float(ID.Duration, durationMs)]), text(ID.MuxingApp, app), text(ID.WritingApp, app)]);
  const entries = [element(ID.TrackEntry, [uint(ID.TrackNumber, 1), uint(ID.TrackUID, 1), uint(ID.TrackType, 1),
    uint(ID.FlagLacing, 0), text(ID.CodecID, video.codec), uint(ID.DefaultDuration, Math.round(video.frameMicroseconds * 1000)),
    element(ID.Video, [uint(ID.PixelWidth, video.width), uint(ID.PixelHeight, video.height)])])];
  if (audio) {
    entries.push(element(ID.TrackEntry, [uint(ID.TrackNumber, 2), uint(ID.TrackUID, 2), uint(ID.TrackType, 2),
      uint(ID.FlagLacing, 0), text(ID.CodecID, audio.codec),
      element(ID.CodecPrivate, audio.description || opusHead(audio.channels, audio.sampleRate)),
      uint(ID.CodecDelay, 0), uint(ID.SeekPreRoll, 80000000),
      element(ID.Audio, [float(ID.SamplingFrequency, audio.sampleRate), uint(ID.Channels, audio.channels)])]));
  }
  const tracks = element(ID.Tracks, entries);

  // Clusters: from each video key frame to the next.
  const ms = (microseconds) => Math.round(microseconds / 1000);
  const starts = video.chunks.filter((c) => c.key).map((c) => ms(c.timestamp));
  if (starts.length === 0 || ms(video.chunks[0].timestamp) !== starts[0]) throw new Error('the video does not begin with a key frame');
  const blocks = [...video.chunks.map((c) => ({ track: 1, time: ms(c.timestamp), key: c.key, data: c.data })),
    ...(audio ? audio.chunks.map((c) => ({ track: 2, time: Math.max(0, ms(c.timestamp)), key: true, data: c.data })) : [])]
    .sort((a, b) => a.time - b.time || a.track - b.track);
  const clusters = [];
  let next = 0;
  for (let i = 0; i < starts.length; i++) {
    const from = starts[i];
    const to = i + 1 < starts.length ? starts[i + 1] : Infinity;
    const parts = [uint(ID.Timecode, from)];
    while (next < blocks.length && (blocks[next].time < to || i === starts.length - 1)) {
      const b = blocks[next++];
      const head = new Uint8Array(4);
      head[0] = 0x80 | b.track;
      new DataView(head.buffer).setInt16(1, b.time - from);
      head[3] = b.key ? 0x80 : 0;
      parts.push(element(ID.SimpleBlock, concat([head, b.data])));
    }
    clusters.push({ time: from, bytes: element(ID.Cluster, parts) });
  }

  // The seek index first (its positions written 8 bytes wide, so its size is
  // known before them), then Info, Tracks, the clusters and the cues; every
  // position counted from the start of the Segment's content.
  const seek = (id, position) => element(ID.Seek, [element(ID.SeekID, Uint8Array.from(idBytes(id))), uint(ID.SeekPosition, position, 8)]);
  const seekSize = element(ID.SeekHead, [seek(ID.Info, 0), seek(ID.Tracks, 0), seek(ID.Cues, 0)]).length;
  const infoAt = seekSize;
  const tracksAt = infoAt + info.length;
  let at = tracksAt + tracks.length;
  const cuePoints = [];
  for (const cluster of clusters) {
    cuePoints.push(element(ID.CuePoint, [uint(ID.CueTime, cluster.time),
      element(ID.CueTrackPositions, [uint(ID.CueTrack, 1), uint(ID.CueClusterPosition, at)])]));
    at += cluster.bytes.length;
  }
  const seekHead = element(ID.SeekHead, [seek(ID.Info, infoAt), seek(ID.Tracks, tracksAt), seek(ID.Cues, at)]);
  const body = concat([seekHead, info, tracks, ...clusters.map((c) => c.bytes), element(ID.Cues, cuePoints)]);
  return concat([header, Uint8Array.from(idBytes(ID.Segment)), Uint8Array.from(sizeBytes(body.length, 8)), body]);
}

// --- Reading -----------------------------------------------------------------

// Elements whose content is more elements, read into rather than over.
const MASTERS = new Set([ID.Segment, ID.Info, ID.Tracks, ID.TrackEntry, ID.Cluster, ID.BlockGroup, ID.SeekHead, ID.Seek,
  ID.Cues, ID.CuePoint, ID.CueTrackPositions]);

function readId(bytes, at) {
  const first = bytes[at];
  if (first === undefined) return null;
  let length = 1;
  while (length <= 4 && !(first & (0x80 >> (length - 1)))) length++;
  if (length > 4 || at + length > bytes.length) return null;
  let id = 0;
  for (let i = 0; i < length; i++) id = id * 256 + bytes[at + i];
  return { id, length };
}

function readSize(bytes, at) {
  const first = bytes[at];
  if (first === undefined) return null;
  let length = 1;
  while (length <= 8 && !(first & (0x80 >> (length - 1)))) length++;
  if (length > 8 || at + length > bytes.length) return null;
  let value = first & (0xff >> length);
  let allOnes = value === 0xff >> length;
  for (let i = 1; i < length; i++) {
    value = value * 256 + bytes[at + i];
    if (bytes[at + i] !== 0xff) allOnes = false;
  }
  return { size: allOnes ? null : value, length };
}

function readUint(bytes, from, to) {
  let v = 0;
  for (let i = from; i < to; i++) v = v * 256 + bytes[i];
  return v;
}

// Every element in order, masters entered: {id, at (its ID's offset), data
// (its content's offset), end (past its content; null when unknown)}.
function* walk(bytes) {
  let at = 0;
  while (at < bytes.length) {
    const id = readId(bytes, at);
    const size = id && readSize(bytes, at + id.length);
    if (!size) return;
    const data = at + id.length + size.length;
    const end = size.size === null ? null : data + size.size;
    yield { id: id.id, at, data, end };
    if (MASTERS.has(id.id)) at = data;
    else if (end === null || end > bytes.length) return; // cut short: the rest is not read
    else at = end;
  }
}

// The frames of a WebM file as {track, time (ms), key, data}, and each
// track's CodecPrivate by its number.
export function readBlocks(bytes) {
  const blocks = [];
  const privates = {};
  let clusterTime = 0;
  let track = null;
  for (const e of walk(bytes)) {
    if (e.id === ID.TrackNumber) track = readUint(bytes, e.data, e.end);
    else if (e.id === ID.CodecPrivate) privates[track] = bytes.slice(e.data, e.end);
    else if (e.id === ID.Timecode) clusterTime = readUint(bytes, e.data, e.end);
    else if (e.id === ID.SimpleBlock && e.end !== null) {
      const number = readSize(bytes, e.data);
      const head = e.data + number.length;
      blocks.push({ track: number.size, time: clusterTime + new DataView(bytes.buffer, bytes.byteOffset + head, 2).getInt16(0),
        key: (bytes[head + 2] & 0x80) !== 0, data: bytes.slice(head + 3, e.end) });
    }
  }
  return { blocks, privates };
}

// Every element of the file in order, masters entered: {id, at, data, end}.
export function elements(bytes) { return Array.from(walk(bytes)); }
export const ELEMENT_IDS = ID;

// What a WebM file holds, as far as the duration goes: where the Segment's
// content and its Info are, the Duration if it has one, and the last frame's
// time on each track (ms).
export function inspectWebm(bytes) {
  const found = { segment: null, info: null, duration: null, seekPositions: [], cuePositions: [], lastBlock: {}, videoTrack: null };
  let clusterTime = 0;
  let entry = {};
  for (const e of walk(bytes)) {
    switch (e.id) {
      case ID.Segment: if (!found.segment) found.segment = e; break;
      case ID.Info: if (!found.info) found.info = e; break;
      case ID.Duration: {
        const view = new DataView(bytes.buffer, bytes.byteOffset + e.data, e.end - e.data);
        found.duration = { at: e.at, data: e.data, end: e.end, value: e.end - e.data === 4 ? view.getFloat32(0) : view.getFloat64(0) };
        break;
      }
      case ID.TrackEntry: entry = {}; break;
      case ID.TrackNumber: entry.number = readUint(bytes, e.data, e.end); break;
      case ID.TrackType:
        if (readUint(bytes, e.data, e.end) === 1 && found.videoTrack === null) found.videoTrack = entry;
        break;
      case ID.SeekPosition: found.seekPositions.push(e); break;
      case ID.CueClusterPosition: found.cuePositions.push(e); break;
      case ID.Timecode: clusterTime = readUint(bytes, e.data, e.end); break;
      case ID.SimpleBlock: case ID.Block: {
        const track = readSize(bytes, e.data);
        if (!track || e.data + track.length + 2 > bytes.length) break;
        const relative = new DataView(bytes.buffer, bytes.byteOffset + e.data + track.length, 2).getInt16(0);
        const time = clusterTime + relative;
        found.lastBlock[track.size] = Math.max(found.lastBlock[track.size] ?? -Infinity, time);
        break;
      }
    }
  }
  return found;
}

// A MediaRecorder's WebM with its duration written into the Segment's Info:
// `durationMs`, or when not given the last video frame's time and one frame
// of `frameMs` more. The bytes are returned as they were when they are not a
// WebM file this can mend (then `patched` is false).
export function withDuration(bytes, { durationMs = null, frameMs = 1000 / 60 } = {}) {
  const found = inspectWebm(bytes);
  if (!found.segment || !found.info || found.info.end === null) return { bytes, patched: false };
  let duration = durationMs;
  if (duration === null) {
    const track = found.videoTrack?.number;
    const last = track !== undefined ? found.lastBlock[track] : Math.max(...Object.values(found.lastBlock));
    if (last === undefined || !Number.isFinite(last)) return { bytes, patched: false };
    duration = last + frameMs;
  }
  const scaled = duration; // the file's Timecode scale is taken as the usual 1 ms
  if (found.duration) { // one there already: its value replaced in place
    const out = bytes.slice();
    const view = new DataView(out.buffer, found.duration.data, found.duration.end - found.duration.data);
    if (found.duration.end - found.duration.data === 4) view.setFloat32(0, scaled); else view.setFloat64(0, scaled);
    return { bytes: out, patched: true, durationMs: scaled };
  }
  // A Duration element added at the end of Info; Info's size grows, and so
  // does the Segment's when it is known. Positions in the seek index and the
  // cues that lie past Info move by as much.
  const info = found.info;
  const infoId = readId(bytes, info.at);
  const oldInfoSize = readSize(bytes, info.at + infoId.length);
  const added = float(ID.Duration, scaled);
  const newContent = info.end - info.data + added.length;
  const newInfoHead = concat([bytes.subarray(info.at, info.at + infoId.length), Uint8Array.from(sizeBytes(newContent, Math.max(oldInfoSize.length, sizeBytes(newContent).length)))]);
  const delta = newInfoHead.length + newContent - (info.end - info.at);
  const out = concat([bytes.subarray(0, info.at), newInfoHead, bytes.subarray(info.data, info.end), added, bytes.subarray(info.end)]);
  const segment = found.segment;
  const segmentId = readId(bytes, segment.at);
  const segmentSize = readSize(bytes, segment.at + segmentId.length);
  if (segmentSize.size !== null) {
    const grown = Uint8Array.from(sizeBytes(segmentSize.size + delta, segmentSize.length));
    out.set(grown, segment.at + segmentId.length);
  }
  const infoOffset = info.at - segment.data;
  for (const p of [...found.seekPositions, ...found.cuePositions]) {
    if (p.at < info.at || p.at >= info.end) {
      const value = readUint(bytes, p.data, p.end);
      if (value <= infoOffset) continue;
      const width = p.end - p.data;
      const moved = uintBytes(value + delta, width);
      if (moved.length > width) return { bytes, patched: false }; // no room to write it: left as it was
      out.set(moved, p.at >= info.end ? p.data + delta : p.data);
    }
  }
  return { bytes: out, patched: true, durationMs: scaled };
}
