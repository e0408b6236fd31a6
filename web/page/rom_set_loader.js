// A player's ROM set from the page: one zip, or the loose files, picked or
// dropped. A zip is left whole for the module to read as the program reads
// one; of loose files only the bytes the board reads are read (slotSize(name):
// that count, or 0 for a file the set does not have).

export async function gatherRomSet(fileList, slotSize) {
  const files = Array.from(fileList);
  if (files.length === 0) throw new Error('No file was given.');
  if (files.length === 1 && /\.zip$/i.test(files[0].name)) return { name: files[0].name, zip: files[0] };
  const loose = [];
  for (const f of files) {
    const name = baseName(f.name);
    const size = slotSize(name);
    if (size > 0) loose.push({ name, bytes: new Uint8Array(await f.slice(0, size).arrayBuffer()) });
  }
  return { name: 'rom-set', files: loose };
}

function baseName(path) {
  return path.split('/').pop().toLowerCase();
}
