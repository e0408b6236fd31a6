// A player's ROM set from the page: one zip, or the loose files, picked or
// dropped. Gives the set's name (for messages) and its files.
import { readZip, ZipError } from './zip_reader.js';

export async function gatherRomSet(fileList) {
  const files = Array.from(fileList);
  if (files.length === 0) throw new Error('No file was given.');
  if (files.length === 1 && /\.zip$/i.test(files[0].name)) {
    const zip = files[0];
    try {
      const members = await readZip(await zip.arrayBuffer());
      // Members are looked up by their base name, as in a folder.
      return { name: zip.name, fromZip: true, files: members.map((m) => ({ name: baseName(m.name), bytes: m.bytes })) };
    } catch (error) {
      if (error instanceof ZipError) throw new Error(`Cannot read ${zip.name}\n${zip.name}: ${error.message}`);
      throw error;
    }
  }
  const loose = await Promise.all(files.map(async (f) => ({ name: baseName(f.name), bytes: new Uint8Array(await f.arrayBuffer()) })));
  return { name: 'rom-set', files: loose };
}

function baseName(path) {
  return path.split('/').pop().toLowerCase();
}

// The emulator names a set's files as in a folder ("set.zip/zentomax.6e: ...");
// for a zip the program says "set.zip: zentomax.6e: ...", and "not in the
// archive" for a file it lacks. The page says what the program says.
export function asZipMessage(zipName, message) {
  const lines = message.split('\n');
  const prefix = `${zipName}/`;
  lines.forEach((line, i) => {
    if (!line.startsWith(prefix)) return;
    const rest = line.slice(prefix.length);
    const colon = rest.indexOf(': ');
    if (colon < 0) return;
    const reason = rest.slice(colon + 2);
    lines[i] = `${zipName}: ${rest.slice(0, colon)}: ${reason === 'No such file or directory' ? 'not in the archive' : reason}`;
  });
  return lines.join('\n');
}
