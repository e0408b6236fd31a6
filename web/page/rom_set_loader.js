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

