// The files of a zip archive, unpacked with the browser's own
// DecompressionStream. Stored and deflated members only (what zip tools
// write); anything else, or a damaged archive, is refused with a reason.

const END_OF_DIRECTORY = 0x06054b50;
const DIRECTORY_ENTRY = 0x02014b50;
const LOCAL_HEADER = 0x04034b50;

export class ZipError extends Error {}

// CRC-32 as zip records it for each member (the same polynomial as zlib's).
const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let crc = 0xffffffff;
  for (let i = 0; i < bytes.length; i++) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

async function inflateRaw(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

function findEndOfDirectory(view) {
  // The record is 22 bytes, followed by a comment of up to 65535.
  const last = view.byteLength - 22;
  for (let at = last; at >= Math.max(0, last - 65535); at--) {
    if (view.getUint32(at, true) === END_OF_DIRECTORY) return at;
  }
  throw new ZipError('not a zip archive');
}

// Resolves to [{name, bytes}] for every file (folders left out), names as stored.
export async function readZip(buffer) {
  const view = new DataView(buffer);
  if (buffer.byteLength < 22) throw new ZipError('not a zip archive');
  const end = findEndOfDirectory(view);
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const files = [];
  for (let i = 0; i < count; i++) {
    if (at + 46 > buffer.byteLength || view.getUint32(at, true) !== DIRECTORY_ENTRY)
      throw new ZipError('damaged archive: its list of files is broken');
    const method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true);
    const packedSize = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const localAt = view.getUint32(at + 42, true);
    const name = new TextDecoder().decode(new Uint8Array(buffer, at + 46, nameLength));
    at += 46 + nameLength + extraLength + commentLength;
    if (name.endsWith('/')) continue;
    if (localAt + 30 > buffer.byteLength || view.getUint32(localAt, true) !== LOCAL_HEADER)
      throw new ZipError(`damaged archive: ${name} cannot be found in it`);
    const dataAt = localAt + 30 + view.getUint16(localAt + 26, true) + view.getUint16(localAt + 28, true);
    if (dataAt + packedSize > buffer.byteLength) throw new ZipError(`damaged archive: ${name} is cut short`);
    const packed = new Uint8Array(buffer, dataAt, packedSize);
    let bytes;
    if (method === 0) bytes = packed.slice();
    else if (method === 8) {
      try { bytes = await inflateRaw(packed); } catch { throw new ZipError(`damaged archive: ${name} cannot be unpacked`); }
    } else throw new ZipError(`${name} is packed in a way this page cannot unpack (method ${method})`);
    if (bytes.length !== size) throw new ZipError(`damaged archive: ${name} unpacks to the wrong size`);
    if (crc32(bytes) !== crc) throw new ZipError(`damaged archive: ${name}: CRC error`);
    files.push({ name, bytes });
  }
  return files;
}
