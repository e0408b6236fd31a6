#!/usr/bin/env python3
"""The zip archives a ROM set may come in, good and broken, and what the
program makes of each: checked through the program (--check PROGRAM), or
written to a folder with cases.json beside them, the program's outcome for
each included (--write FOLDER PROGRAM), for the web page's test to compare the
page with. --record PROGRAM prints what a program makes of each.

Each case is a zip named CASE.zip and an outcome: "" when the set plays, its
identity then that of the set the player meant (the nine slots' CRCs), or the
program's two-line message with the archive named as given on the command line.
"""
import io, json, os, random, struct, subprocess, sys, tempfile, warnings, zipfile, zlib

FILES = [("zentomax.6e", 4096), ("zentomax.6f", 4096), ("zentomax.6h", 4096), ("zentomax.6j", 4096),
         ("82s126.1m", 256), ("zentomax.5e", 4096), ("zentomax.5f", 4096), ("82s123.7f", 32), ("82s126.4a", 256)]


def contents(seed):
    """A set of our own bytes: a different one for each seed."""
    out = {}
    for i, (name, size) in enumerate(FILES):
        state = (seed * 7919 + i * 104729) & 0xFFFFFFFF
        data = bytearray()
        while len(data) < size:
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            data.append((state >> 16) & 0xFF)
        out[name] = bytes(data)
    return out


def identity(files):
    crcs = b"".join(struct.pack("<I", zlib.crc32(files[name][:size])) for name, size in FILES)
    return "%08X" % zlib.crc32(crcs)


A, B = contents(1), contents(2)


def write(path, members, method=zipfile.ZIP_DEFLATED):
    """members: (name, bytes) or (name, bytes, method)."""
    warnings.simplefilter("ignore")  # duplicate names are meant
    with zipfile.ZipFile(path, "w", method) as z:
        for m in members:
            z.writestr(zipfile.ZipInfo(m[0], (1980, 1, 1, 0, 0, 0)) if len(m) < 3 else m[0], m[1],
                       compress_type=m[2] if len(m) > 2 else method)


def full(files=A, prefix="", rename=lambda n: n):
    return [(prefix + rename(n), files[n]) for n, _ in FILES]


def patch(path, find, offset, new):
    """Overwrites bytes at `offset` from the first occurrence of `find`."""
    data = bytearray(open(path, "rb").read())
    at = data.find(find)
    assert at >= 0, find
    data[at + offset:at + offset + len(new)] = new
    open(path, "wb").write(data)


def set_method(path, name, method):
    """Changes the method the local header and the directory entry of `name` declare."""
    data = bytearray(open(path, "rb").read())
    for sig, off, name_at in ((b"PK\3\4", 8, 30), (b"PK\1\2", 10, 46)):
        at = data.find(sig)
        while data[at + name_at:at + name_at + len(name)] != name.encode():
            at = data.find(sig, at + 1)
        data[at + off:at + off + 2] = struct.pack("<H", method)
    open(path, "wb").write(data)


def make(out):
    cases = []

    def case(name, outcome, build):
        path = os.path.join(out, name + ".zip")
        build(path)
        cases.append({"zip": name + ".zip", "outcome": outcome})

    locate = "Unable to locate game ROM\n%s: zentomax.6e: not in the archive"
    unread = "Unable to read game ROM\n%s: zentomax.6e: %s"
    plays_a, plays_b = "plays " + identity(A), "plays " + identity(B)

    # Where members may sit and which copy wins.
    case("root", plays_a, lambda p: write(p, full()))
    case("top-folder-upper-case", plays_a, lambda p: write(p, full(prefix="My Set/", rename=str.upper)))
    case("root-beats-folder", plays_a, lambda p: write(p, full(B, "set/") + full(A)))
    case("exact-case-beats-other-case", plays_a, lambda p: write(p, full(B, rename=str.upper) + full(A)))
    case("folder-exact-case-beats-other", plays_b, lambda p: write(p, full(A, "s/", str.upper) + full(B, "s/")))
    case("clutter-and-folder-entries", plays_a, lambda p: write(
        p, [("set/", b""), ("__MACOSX/set/._zentomax.6e", b"\0\1")] + full(prefix="set/")))
    case("two-folders-deep", locate, lambda p: write(p, full(prefix="a/b/")))
    case("two-top-folders", locate, lambda p: write(p, full(prefix="a/") + [("b/readme.txt", b"hi")]))
    # What is read: only the set's members, each whole.
    case("bzip2", plays_a, lambda p: write(p, full(), zipfile.ZIP_BZIP2))
    case("stored", plays_a, lambda p: write(p, full(), zipfile.ZIP_STORED))
    case("longer-member", plays_a, lambda p: write(p, [(n, A[n] + b"\x55" * 3000) for n, _ in FILES]))
    # Long members work every part of the decoders: several bzip2 blocks, runs,
    # stored and Huffman-coded deflate blocks.
    long_6e = A["zentomax.6e"] + random.Random(5).randbytes(600000) + bytes(400000) + b"ab" * 300000
    for label, method in (("deflate", zipfile.ZIP_DEFLATED), ("bzip2", zipfile.ZIP_BZIP2)):
        case(label + "-long-member", plays_a,
             lambda p, method=method: write(p, [("zentomax.6e", long_6e)] + full()[1:], method))
    # Two bytes of that bzip2 stream changed (found by a fuzz run): its block
    # now unpacks past the cap and fails its CRC in the chunk that crosses
    # it, which counts as damage, not size.
    def bzip2_damage_past_cap(p):
        write(p, [("zentomax.6e", long_6e)] + full()[1:], zipfile.ZIP_BZIP2)
        data = bytearray(open(p, "rb").read())
        at = data.find(b"BZh9")
        assert data[at + 7823] == 234 and data[at + 134450] == 242, "the encoder's output changed"
        data[at + 7823], data[at + 134450] = 40, 202
        open(p, "wb").write(data)
    case("bzip2-damage-found-past-the-cap", unread % ("%s", "Compressed data invalid"), bzip2_damage_past_cap)
    case("unused-member-bad-crc", plays_a, lambda p: (
        write(p, full() + [("readme.txt", b"Z" * 300)], zipfile.ZIP_STORED), patch(p, b"Z" * 300, 7, b"Y")))
    case("unused-member-unknown-method", plays_a, lambda p: (
        write(p, full() + [("notes.txt", b"N" * 50, zipfile.ZIP_STORED)]), set_method(p, "notes.txt", 14)))
    # The AES method without the field that must come with it breaks the whole archive.
    case("unused-member-aes-without-its-field", "Unable to locate game ROM\n%s: Zip archive inconsistent",
         lambda p: (write(p, full() + [("notes.txt", b"N" * 50, zipfile.ZIP_STORED)]), set_method(p, "notes.txt", 99)))
    case("duplicate-names-first-wins", plays_a, lambda p: write(p, full(A) + full(B)))
    case("unused-member-64mb", plays_a, lambda p: write(p, full() + [("big.bin", bytes(64 << 20))]))
    case("used-member-5mb", unread % ("%s", "file is larger than 4 MB"),
         lambda p: write(p, [("zentomax.6e", A["zentomax.6e"] + bytes(5 << 20))] + full()[1:]))
    case("used-member-bad-crc", unread % ("%s", "CRC error"), lambda p: (
        write(p, full(), zipfile.ZIP_STORED), patch(p, A["zentomax.6e"][:64], 9, b"\0")))
    case("many-entries-zip64", plays_a, lambda p: write(
        p, [("pad/%d" % i, b"") for i in range(70000)] + full()))
    # The same without ZIP64 records, the count cut to 16 bits as some archivers write it.
    def wrapped_count(p):
        write(p, [("pad/%d" % i, b"") for i in range(70000)] + full())
        data = open(p, "rb").read()
        end, end64 = data.rfind(b"PK\5\6"), data.rfind(b"PK\6\6")
        count, size, offset = struct.unpack("<QQQ", data[end64 + 32:end64 + 56])
        record = data[end:end + 8] + struct.pack("<HHII", count & 0xFFFF, count & 0xFFFF, size, offset) + b"\0\0"
        open(p, "wb").write(data[:end64] + record)
    case("many-entries-16-bit-count", plays_a, wrapped_count)
    case("short-member", "Unable to read game ROM\n%s: zentomax.6e: file is 100 bytes, 4096 expected",
         lambda p: write(p, [("zentomax.6e", A["zentomax.6e"][:100])] + full()[1:]))
    case("lacking-a-file", "Error opening sound ROM\n%s: 82s126.1m: not in the archive",
         lambda p: write(p, [m for m in full() if m[0] != "82s126.1m"]))
    case("not-a-zip", "Unable to locate game ROM\n%s: not a zip archive",
         lambda p: open(p, "wb").write(b"plain text, no archive here\n" * 40))
    cases_raw(case, locate, unread)
    return cases


def cases_raw(case, locate, unread):
    """Archives broken by hand, byte by byte."""
    def name_past_end(p):
        write(p, full())
        data = bytearray(open(p, "rb").read())
        at = data.rfind(b"PK\1\2")
        data[at + 28:at + 30] = struct.pack("<H", 65520)
        open(p, "wb").write(data)
    case("name-length-past-end", "Unable to locate game ROM\n%s: Zip archive inconsistent", name_past_end)

    case("used-member-unknown-method", "Unable to locate game ROM\n%s: zentomax.6e: Compression method not supported", lambda p: (write(p, full(), zipfile.ZIP_STORED),
                                                         set_method(p, "zentomax.6e", 14)))

    def sizes(p, name, packed=None, size=None):
        data = bytearray(open(p, "rb").read())
        for sig, off, name_at in ((b"PK\3\4", 18, 30), (b"PK\1\2", 20, 46)):
            at = data.find(sig)
            while data[at + name_at:at + name_at + len(name)] != name.encode():
                at = data.find(sig, at + 1)
            if packed is not None:
                data[at + off:at + off + 4] = struct.pack("<I", packed)
            if size is not None:
                data[at + off + 4:at + off + 8] = struct.pack("<I", size)
        open(p, "wb").write(data)

    def deflate_cut_short(p):
        write(p, full())
        info = zipfile.ZipFile(p).getinfo("zentomax.6e")
        sizes(p, "zentomax.6e", packed=info.compress_size // 2)
    case("deflate-cut-short", "Unable to read game ROM\n%s: zentomax.6e: CRC error", deflate_cut_short)

    # A deflate stream that ends inside the archive is whole, whatever size
    # the headers claim for its packed bytes.
    def deflate_packed_past_end(p):
        write(p, full())
        sizes(p, "zentomax.6e", packed=10 ** 7)
    case("deflate-packed-size-past-end", "plays " + identity(A), deflate_packed_past_end)

    def local_header_past_end(p):
        write(p, full())
        data = bytearray(open(p, "rb").read())
        at = data.find(b"PK\1\2")
        data[at + 42:at + 46] = struct.pack("<I", len(data) - 10)
        open(p, "wb").write(data)
    case("local-header-past-end", "Unable to locate game ROM\n%s: zentomax.6e: Invalid argument",
         local_header_past_end)

    def extra_field_broken(p):
        with zipfile.ZipFile(p, "w") as z:
            for n, b in full():
                z.writestr(n, b)
            info = zipfile.ZipInfo("notes.txt")
            info.extra = struct.pack("<HH", 0x5455, 9) + b"\1\2\3"  # a field claiming more than is there
            z.writestr(info, b"notes")
    case("unused-member-extra-field-broken", "Unable to locate game ROM\n%s: Zip archive inconsistent",
         extra_field_broken)

    # Names not marked as UTF-8 that do not read as it are in the DOS code
    # page, and shown converted; a name marked as UTF-8 must be.
    def code_page_folder(p):
        write(p, [("S#t\x7f/zentomax.6e", A["zentomax.6e"][:10])] + full(prefix="S#t\x7f/")[1:])
        data = open(p, "rb").read().replace(b"S#t\x7f/", b"S\x82t\x01/")
        open(p, "wb").write(data)
    case("folder-name-in-code-page-437",
         "Unable to read game ROM\n%s: S\u00e9t\u263a/zentomax.6e: file is 10 bytes, 4096 expected", code_page_folder)

    def utf8_flag_on_bad_name(p):
        write(p, full() + [("bad#", b"x")])
        data = bytearray(open(p, "rb").read().replace(b"bad#", b"bad\xff"))
        at = data.rfind(b"PK\1\2")
        data[at + 8] |= 0
        data[at + 9] |= 0x08
        open(p, "wb").write(data)
    case("utf8-marked-name-not-utf8", "Unable to locate game ROM\n%s: Zip archive inconsistent", utf8_flag_on_bad_name)

    def bzip2_invalid(p):
        write(p, full(), zipfile.ZIP_BZIP2)
        data = bytearray(open(p, "rb").read())
        at = data.find(b"BZh")
        data[at + 20:at + 60] = b"\x5a" * 40
        open(p, "wb").write(data)
    case("bzip2-data-invalid", "Unable to read game ROM\n%s: zentomax.6e: Compressed data invalid", bzip2_invalid)

    def bzip2_cut_short(p):
        write(p, full(), zipfile.ZIP_BZIP2)
        info = zipfile.ZipFile(p).getinfo("zentomax.6e")
        sizes(p, "zentomax.6e", packed=info.compress_size - 10)
    case("bzip2-cut-short", "plays A55F7887", bzip2_cut_short)

    def data_descriptor(p):
        with open(p, "wb") as raw:
            class Unseekable(io.RawIOBase):
                def writable(self): return True
                def write(self, b): return raw.write(b)
            with zipfile.ZipFile(Unseekable(), "w", zipfile.ZIP_DEFLATED) as z:
                for n, b in full():
                    with z.open(n, "w") as member:
                        member.write(b)
    case("data-descriptors", "plays A55F7887", data_descriptor)

    def used_encrypted(p):
        write(p, full(), zipfile.ZIP_STORED)
        data = bytearray(open(p, "rb").read())
        for sig, off in ((b"PK\3\4", 6), (b"PK\1\2", 8)):
            at = data.find(sig)
            data[at + off] |= 1
        open(p, "wb").write(data)
    case("used-member-encrypted", "Unable to locate game ROM\n%s: zentomax.6e: No password provided", used_encrypted)

    def local_header_broken(p):
        write(p, full(), zipfile.ZIP_STORED)
        patch(p, b"PK\3\4", 0, b"PK\7\7")
    case("local-header-broken", "plays A55F7887", local_header_broken)

    def past_the_end(p):
        write(p, full(), zipfile.ZIP_STORED)
        data = bytearray(open(p, "rb").read())
        at = data.find(b"PK\1\2")
        data[at + 20:at + 28] = struct.pack("<II", 10 ** 6, 10 ** 6)
        open(p, "wb").write(data)
    case("compressed-size-past-end", "Unable to read game ROM\n%s: zentomax.6e: runs past the end of the archive", past_the_end)

    def deflate_garbage(p):
        write(p, full())
        data = bytearray(open(p, "rb").read())
        name_end = data.find(b"zentomax.6e") + len("zentomax.6e")
        data[name_end:name_end + 40] = b"\xff" * 40
        open(p, "wb").write(data)
    case("deflate-data-invalid", "Unable to read game ROM\n%s: zentomax.6e: Zlib error: data error", deflate_garbage)

    def truncated(p):
        write(p, full())
        data = open(p, "rb").read()
        open(p, "wb").write(data[:len(data) - 30])
    case("cut-short", "Unable to locate game ROM\n%s: not a zip archive", truncated)

    def directory_offset_wrong(p):
        write(p, full())
        data = bytearray(open(p, "rb").read())
        at = data.rfind(b"PK\5\6")
        data[at + 16:at + 20] = struct.pack("<I", struct.unpack("<I", data[at + 16:at + 20])[0] + 3)
        open(p, "wb").write(data)
    case("directory-offset-wrong", "Unable to locate game ROM\n%s: Zip archive inconsistent", directory_offset_wrong)

    def count_too_high(p):
        write(p, full())
        data = bytearray(open(p, "rb").read())
        at = data.rfind(b"PK\5\6")
        data[at + 8:at + 12] = struct.pack("<HH", 12, 12)
        open(p, "wb").write(data)
    case("entry-count-too-high", "Unable to locate game ROM\n%s: Zip archive inconsistent", count_too_high)

    def comment(p):
        with zipfile.ZipFile(p, "w") as z:
            for n, b in full():
                z.writestr(n, b)
            z.comment = b"PK\5\6 a comment that looks like an end record" * 20
    case("archive-comment", "plays A55F7887", comment)

    def multi_disk(p):
        write(p, full())
        data = bytearray(open(p, "rb").read())
        at = data.rfind(b"PK\5\6")
        data[at + 4:at + 6] = b"\x01\x00"
        open(p, "wb").write(data)
    case("multi-disk", "Unable to locate game ROM\n%s: Multi-disk zip archives not supported", multi_disk)


def run(program, folder, zip_name):
    """The program's outcome for one zip, as a case states it."""
    with tempfile.TemporaryDirectory() as scratch:
        state = os.path.join(scratch, "s.state")
        done = subprocess.run([program, "--rom-dir", zip_name, "--frames", "1", "--save-state", state],
                              cwd=folder, capture_output=True, text=True, timeout=60)
        if done.returncode == 0:
            return "plays %08X" % zlib.crc32(open(state, "rb").read()[16:52])
        return done.stderr.rstrip("\n").replace("kelvoran-headless: ", "", 1)


def main():
    if len(sys.argv) == 3 and sys.argv[1] in ("--record", "--check"):
        sys.argv[2] = os.path.abspath(sys.argv[2])
    if len(sys.argv) == 3 and sys.argv[1] == "--record":  # prints what the program makes of every case
        with tempfile.TemporaryDirectory() as out:
            for c in make(out):
                print(json.dumps([c["zip"], run(sys.argv[2], out, c["zip"])]))
        return 0
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with tempfile.TemporaryDirectory() as out:
            failures = 0
            for c in make(out):
                expected = c["outcome"]
                if expected is not None and "%s" in expected:
                    expected = expected % c["zip"]
                got = run(sys.argv[2], out, c["zip"])
                if got != expected:
                    failures += 1
                    print("FAIL %s\n  expected %r\n  got      %r" % (c["zip"], expected, got))
            return 1 if failures else 0
    if len(sys.argv) == 4 and sys.argv[1] == "--write":  # the archives, and the program's outcome for each
        folder, program = sys.argv[2], os.path.abspath(sys.argv[3])
        os.makedirs(folder, exist_ok=True)
        cases = make(folder)
        for c in cases:
            c["program"] = run(program, folder, c["zip"])
        json.dump(cases, open(os.path.join(folder, "cases.json"), "w"), indent=1)
        return 0
    print("usage: zip_cases.py --check PROGRAM | --record PROGRAM | --write FOLDER PROGRAM", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
