/*
 * Turns the machine into one run of bytes and back, using the same ordered list of sections both
 * ways. Saving writes a header, then each section behind its tag and length, then a CRC over it
 * all. Checking and loading share one decoding pass, which stages values inside the section
 * objects; a load then applies those same objects in list order, whatever order the bytes held
 * them in.
 */
#include "state/machine_state.h"


#include <cstring>

#include "board/board.h"
#include "checksum/crc32.h"
#include "machine/machine.h"
#include "state/state_format.h"
#include "state/state_section.h"
#include "video/renderer.h"

using namespace state;

namespace state {

// Builds new objects on each call, because a section keeps what it decoded until apply.
std::vector<std::unique_ptr<StateSection>> makeStateSections() {
    std::vector<std::unique_ptr<StateSection>> sections;
    sections.push_back(makeCpuSection());
    sections.push_back(makeMemorySection());
    sections.push_back(makeBoardSection());
    sections.push_back(makeSoundSection());  // before the mixer: it may write a voice's buffer again
    sections.push_back(makeMixerSection());
    sections.push_back(makeVideoSection());
    return sections;
}

}  // namespace state

namespace {

uint32_t crcOf(const uint8_t* data, size_t size) {
    return checksum::crc32(data, size);
}

// Always returns false, so a failed check can report and leave in one statement; a null reason is
// allowed.
bool refuse(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return false;
}

std::string tagText(const uint8_t* tag) {
    std::string text;
    for (int k = 0; k < 4; ++k) {
        const char c = static_cast<char>(tag[k]);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

}  // namespace

// Adds 8 bytes of tag and length to each payload: the sound section, with 1 + 3 * 12 = 37, takes
// 45.
size_t machineStateSize(const Machine&) {
    size_t size = kHeaderSize + kCrcSize;
    for (const auto& section : makeStateSections()) size += kSectionHeaderSize + section->size();
    return size;
}

std::vector<uint8_t> saveMachineState(const Machine& machine) {
    const auto sections = makeStateSections();
    std::vector<uint8_t> bytes;
    bytes.reserve(machineStateSize(machine));
    ByteWriter out(bytes);
    out.bytes(reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic);
    out.u16(kMajorVersion);
    out.u16(kMinorVersion);
    // The total is known only at the end, so zero holds its place at offset 12.
    const size_t totalAt = out.size();
    out.u32(0);
    for (const RomFileIdentity& file : machine.board->romFiles) out.u32(file.crc32);
    out.u32(static_cast<uint32_t>(sections.size()));
    for (const auto& section : sections) {
        out.bytes(reinterpret_cast<const uint8_t*>(section->tag()), 4);
        out.u32(static_cast<uint32_t>(section->size()));
        section->save(machine, out);
    }
    // Counts the four CRC bytes not yet written, and must come before the CRC, which covers this
    // field too.
    out.patchU32(totalAt, static_cast<uint32_t>(out.size() + kCrcSize));
    out.u32(crcOf(bytes.data(), bytes.size()));
    return bytes;
}

namespace {

// Every check a load makes, decoding into `sections` without touching the machine.
bool decodeState(const Machine& machine, const uint8_t* data, size_t size,
                 std::vector<std::unique_ptr<StateSection>>& sections, std::string* reason) {
    // Null with size 0 passes here and is refused below as truncated.
    if (data == nullptr && size != 0) return refuse(reason, "no data");
    // Magic and version first: a state of another version may lay out the rest differently.
    if (size >= sizeof kMagic && std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return refuse(reason, "not a Kelvoran state");
    if (size < kHeaderSize + kCrcSize)
        return refuse(reason, "truncated (" + std::to_string(size) + (size == 1 ? " byte)" : " bytes)"));
    // One cursor reads the header fields in file order, so each read below depends on those before
    // it, even the discarded minor version.
    ByteReader header(data + sizeof kMagic, size - sizeof kMagic);
    const uint16_t major = header.u16();
    header.u16();  // a later minor version only adds sections, which are skipped
    if (major != kMajorVersion)
        return refuse(reason, "format version " + std::to_string(major) + ", this build reads " +
                                  std::to_string(kMajorVersion));
    const uint32_t total = header.u32();
    if (total > size)
        return refuse(reason, "truncated (" + std::to_string(size) + " of " + std::to_string(total) + " bytes)");
    if (total < size)
        return refuse(reason, "corrupt (" + std::to_string(size - total) + (size - total == 1 ? " byte" : " bytes") +
                                  " after its end)");
    if (total < kHeaderSize + kCrcSize) return refuse(reason, "corrupt (size field)");
    const size_t body = size - kCrcSize;
    ByteReader crcField(data + body, kCrcSize);
    // Tested before the ROM set, so that damaged identity bytes are reported as corruption and not
    // as another set.
    if (crcField.u32() != crcOf(data, body)) return refuse(reason, "corrupt (CRC mismatch)");

    for (const RomFileIdentity& file : machine.board->romFiles) {
        if (header.u32() != file.crc32)
            return refuse(reason, std::string("taken from another ROM set (") +
                                      (file.fileName ? file.fileName : "a file") + " differs)");
    }

    std::vector<bool> seen(sections.size(), false);
    const uint32_t count = header.u32();
    // Ends before the CRC, so no section length can reach into it.
    ByteReader in(data + kHeaderSize, body - kHeaderSize);
    // A count that is too large ends at the first read past the end; one that is too small leaves
    // bytes over, refused after the loop.
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* tag = in.bytes(4);
        const uint32_t length = in.u32();
        const uint8_t* payload = in.bytes(length);
        // One test covers the three reads above; tag and payload are not used until it passes.
        if (!in.ok()) return refuse(reason, "corrupt (section table)");
        size_t k = 0;
        while (k < sections.size() && std::memcmp(sections[k]->tag(), tag, 4) != 0) ++k;
        if (k == sections.size()) continue;  // a section of a later minor version
        StateSection& section = *sections[k];
        if (seen[k]) return refuse(reason, "corrupt (section '" + tagText(tag) + "' twice)");
        seen[k] = true;
        if (length != section.size())
            return refuse(reason, "corrupt (section '" + tagText(tag) + "' has " + std::to_string(length) +
                                      " bytes, this build expects " + std::to_string(section.size()) + ")");
        // A reader of its own keeps a section from reading into the next one.
        ByteReader payloadReader(payload, length);
        std::string why;
        // A section may fail without giving a reason, as for a bad flag byte where it has no check
        // of its own; the tag then names it.
        if (!section.decode(machine, payloadReader, &why) || payloadReader.remaining() != 0)
            return refuse(reason, why.empty() ? "corrupt (section '" + tagText(tag) + "')" : why);
    }
    if (in.remaining() != 0) return refuse(reason, "corrupt (bytes after the last section)");
    for (size_t k = 0; k < sections.size(); ++k)
        if (!seen[k]) return refuse(reason, std::string("corrupt (no '") + sections[k]->tag() + "' section)");
    return true;
}

}  // namespace

bool checkMachineState(const Machine& machine, const uint8_t* data, size_t size, std::string* reason) {
    auto sections = makeStateSections();
    return decodeState(machine, data, size, sections, reason);
}

// The memory section stages a pointer into `data`, not a copy, so the bytes must stay valid until
// every apply is done.
bool loadMachineState(Machine& machine, const uint8_t* data, size_t size, std::string* reason) {
    auto sections = makeStateSections();
    if (!decodeState(machine, data, size, sections, reason)) return false;

    // Everything checked: only now does the machine change.
    for (const auto& section : sections) section->apply(machine);
    if (machine.renderer) machine.renderer->markAllCells();
    return true;
}
