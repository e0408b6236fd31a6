/*
 * Packs a recorded run into one line of URL-style base64 and unpacks it again, refusing a damaged
 * one with a one-line reason. encodeReplay builds the body with replayBody, deflates it where zlib
 * is built in, and replayText wraps it in a header and a CRC-32. decodeReplay goes the other way:
 * linkText strips the surroundings, the characters become bytes, length, checksum and version are
 * checked in that order, and readBody parses the unpacked body. Counts and frame gaps in the body
 * are variable-length numbers, so writer and reader must change together. The remaining functions
 * look up inputs by frame and word messages.
 */
#include "recording/replay_link.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checksum/crc32.h"
#include "romset/archive_bytes.h"
#include "romset/member_decoder.h"

#ifdef KELVORAN_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

// Version byte, total length (4 bytes), ROM set (4) and packing byte; the body starts at offset 10
// and the checksum follows it.
constexpr size_t kHeaderBytes = 10;
constexpr size_t kChecksumBytes = 4;
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02, and 0 is
// a single 00. BodyReader::varint reads it back.
void putVarint(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

uint32_t getU32(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value |= static_cast<uint32_t>(bytes[k]) << (8 * k);
    return value;
}

// Three bytes make four characters; a tail of one byte makes two and a tail of two bytes three,
// with no padding written. The reserve is the exact length: 14 bytes give (56 + 2) / 3 = 19
// characters.
std::string toBase64Url(const std::vector<uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        uint32_t group = uint32_t{bytes[i]} << 16;
        if (left > 1) group |= uint32_t{bytes[i + 1]} << 8;
        if (left > 2) group |= bytes[i + 2];
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        if (left > 1) text += kAlphabet[(group >> 6) & 63];
        if (left > 2) text += kAlphabet[group & 63];
    }
    return text;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-' || c == '+') return 62;  // '+' and '/': the same text in plain base64
    if (c == '_' || c == '/') return 63;
    return -1;
}

// The link's own text: what follows "replay=", blanks around it dropped.
std::string_view linkText(std::string_view link) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!link.empty() && blank(link.front())) link.remove_prefix(1);
    while (!link.empty() && blank(link.back())) link.remove_suffix(1);
    // Whatever comes before the first "replay=" goes too, so a whole address can be pasted; text
    // without it is taken as the link itself.
    if (const size_t at = link.find("replay="); at != std::string_view::npos) link.remove_prefix(at + 7);
    // Padding, as a plain base64 encoder adds it, changes nothing.
    while (!link.empty() && link.back() == '=') link.remove_suffix(1);
    return link;
}

// Bytes of a whole body, read the way the zip reader reads a member.
class BodyBytes final : public romset::ArchiveBytes {
public:
    BodyBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, void* destination, size_t count, std::string*) override {
        std::memcpy(destination, data_ + offset, count);
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

// Walks the unpacked body from front to back. at_ never passes the body's end, so the subtraction
// in bytes() cannot wrap. The pointers bytes() gives out point into the body, which must outlive
// them.
class BodyReader {
public:
    explicit BodyReader(const std::vector<uint8_t>& body) : body_(body) {}
    bool varint(uint64_t* value) {
        *value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= body_.size()) return false;
            const uint8_t byte = body_[at_++];
            *value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
    bool bytes(size_t count, const uint8_t** start) {
        if (body_.size() - at_ < count) return false;
        *start = body_.data() + at_;
        at_ += count;
        return true;
    }
    bool atEnd() const { return at_ == body_.size(); }

private:
    const std::vector<uint8_t>& body_;
    size_t at_ = 0;
};

// Fills replay from an unpacked body in the order replayBody writes it; null means success,
// otherwise the reason. A failure can leave replay half filled, and decodeReplay then drops it.
const char* readBody(const std::vector<uint8_t>& body, Replay& replay) {
    BodyReader reader(body);
    uint64_t frames = 0, stateSize = 0, count = 0;
    if (!reader.varint(&frames) || frames > static_cast<uint64_t>(kMaxReplayFrames))
        return "its frame count is missing or past the longest run";
    replay.frames = static_cast<int64_t>(frames);
    const uint8_t* state = nullptr;
    if (!reader.varint(&stateSize) || stateSize > kMaxReplayState || !reader.bytes(stateSize, &state))
        return "its start state is cut short or too large";
    replay.startState.assign(state, state + stateSize);
    // Changes sit on distinct frames, so there can be no more of them than frames; this also
    // bounds the resize below.
    if (!reader.varint(&count) || count > frames) return "it has more changes than frames";
    replay.changes.resize(count);
    int64_t frame = 0;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t gap = 0;
        // Only the first gap may be 0, for a change at frame 0: gaps 0, 5, 3 give frames 0, 5, 8.
        // Keeping each gap below frames stops the signed sum from overflowing.
        if (!reader.varint(&gap) || (i > 0 && gap == 0) || gap >= frames) return "a change's frame is out of order";
        frame += static_cast<int64_t>(gap);
        if (frame >= replay.frames) return "a change comes after the run's end";
        replay.changes[i].frame = frame;
    }
    const uint8_t* bits = nullptr;
    if (!reader.bytes(count, &bits)) return "its changes are cut short";
    for (uint64_t i = 0; i < count; ++i) replay.changes[i].bits = bits[i];
    uint64_t writes = 0;
    if (!reader.varint(&writes) || writes > body.size()) return "its writes are cut short";
    frame = 0;
    for (uint64_t i = 0; i < writes; ++i) {
        uint64_t gap = 0, length = 0;
        const uint8_t* address = nullptr;
        const uint8_t* bytes = nullptr;
        // A length above 65536 is not read here; the next check refuses it before the null pointer
        // is used.
        if (!reader.varint(&gap) || !reader.bytes(2, &address) || !reader.varint(&length) ||
            (length <= 65536 && !reader.bytes(length, &bytes)))
            return "a write is cut short";
        const uint32_t at = address[0] | uint32_t{address[1]} << 8;
        // Unlike changes, writes may share a frame and may fall on the frame count itself. A write
        // must end within 64 KiB: at 0xFFF0 at most 16 bytes fit.
        if (gap > frames || (frame += static_cast<int64_t>(gap)) > replay.frames || length > 65536 - at)
            return "a write is outside the run or the memory";
        replay.writes.push_back({frame, static_cast<uint16_t>(at), std::vector<uint8_t>(bytes, bytes + length)});
    }
    if (!reader.atEnd()) return "bytes follow its last change";
    return nullptr;
}

}  // namespace

// Up is bit 0 and button 3 is bit 6, the order replayKeys expects: up with button 1 gives 1 + 16 =
// 17. A reset is not included; it has its own bit, kReplayReset.
uint8_t replayBits(const BoardInputs& inputs) {
    return static_cast<uint8_t>(inputs.up | inputs.down << 1 | inputs.left << 2 | inputs.right << 3 |
                                inputs.button1 << 4 | inputs.button2 << 5 | inputs.button3 << 6);
}

// Inverse of replayBits; the reset bit has no field here, so it must be read from the bits
// themselves.
BoardInputs replayInputs(uint8_t bits) {
    BoardInputs inputs;
    inputs.up = bits & 1;
    inputs.down = bits & 2;
    inputs.left = bits & 4;
    inputs.right = bits & 8;
    inputs.button1 = bits & 16;
    inputs.button2 = bits & 32;
    inputs.button3 = bits & 64;
    return inputs;
}

// Inputs hold until the next change but a reset lasts one frame: after a change at 10 with up and
// reset, frame 10 has both and frame 11 only up. Before the first change nothing is held. The
// binary search needs the changes in frame order.
uint8_t replayBitsAt(const Replay& replay, int64_t frame) {
    const auto after = std::upper_bound(replay.changes.begin(), replay.changes.end(), frame,
                                        [](int64_t f, const ReplayChange& change) { return f < change.frame; });
    if (after == replay.changes.begin()) return 0;
    const ReplayChange& change = *(after - 1);
    return change.frame == frame ? change.bits : static_cast<uint8_t>(change.bits & ~kReplayReset);
}

// Changes must be in strictly rising frame order and writes in non-falling order: a backward step
// would make the unsigned gap wrap to a huge number, and readBody refuses a second change on the
// same frame.
std::vector<uint8_t> replayBody(const Replay& replay) {
    std::vector<uint8_t> body;
    putVarint(body, static_cast<uint64_t>(replay.frames));
    putVarint(body, replay.startState.size());
    body.insert(body.end(), replay.startState.begin(), replay.startState.end());
    putVarint(body, replay.changes.size());
    // The gaps together, then the bits together: each run of like bytes packs better.
    int64_t previous = 0;
    for (const ReplayChange& change : replay.changes) {
        putVarint(body, static_cast<uint64_t>(change.frame - previous));
        previous = change.frame;
    }
    for (const ReplayChange& change : replay.changes) body.push_back(change.bits);
    putVarint(body, replay.writes.size());
    previous = 0;
    for (const ReplayWrite& write : replay.writes) {
        putVarint(body, static_cast<uint64_t>(write.frame - previous));
        previous = write.frame;
        body.push_back(static_cast<uint8_t>(write.address));
        body.push_back(static_cast<uint8_t>(write.address >> 8));
        putVarint(body, write.bytes.size());
        body.insert(body.end(), write.bytes.begin(), write.bytes.end());
    }
    return body;
}

std::string replayText(uint32_t romSet, uint8_t packing, const std::vector<uint8_t>& packed, uint8_t version) {
    std::vector<uint8_t> bytes;
    bytes.push_back(version);
    // The length covers all the link's bytes, checksum included (14 when nothing is packed), so
    // decodeReplay can tell a cut link from an altered one.
    putU32(bytes, static_cast<uint32_t>(kHeaderBytes + packed.size() + kChecksumBytes));
    putU32(bytes, romSet);
    bytes.push_back(packing);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    putU32(bytes, checksum::crc32(bytes.data(), bytes.size()));
    return toBase64Url(bytes);
}

std::string encodeReplay(const Replay& replay) {
    const std::vector<uint8_t> body = replayBody(replay);
#ifdef KELVORAN_HAVE_ZLIB
    z_stream stream{};
    // Negative window bits give raw deflate, without zlib's header and trailer, which is what
    // inflateRaw takes.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) == Z_OK) {
        // deflateBound leaves room for the worst case, so a single Z_FINISH call can complete;
        // anything but Z_STREAM_END falls through to the stored form.
        std::vector<uint8_t> packed(deflateBound(&stream, body.size()));
        stream.next_in = const_cast<Bytef*>(body.data());
        stream.avail_in = static_cast<uInt>(body.size());
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        const int result = deflate(&stream, Z_FINISH);
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        if (result == Z_STREAM_END) return replayText(replay.romSet, kReplayDeflated, packed);
    }
#endif
    return replayText(replay.romSet, kReplayStored, body);
}

std::optional<Replay> decodeReplay(std::string_view link, std::string* error) {
    auto refuse = [&](const std::string& reason) -> std::optional<Replay> {
        *error = reason;
        return std::nullopt;
    };
    const std::string_view text = linkText(link);
    if (text.empty()) return refuse("the replay link holds no replay (nothing after 'replay=')");
    if (text.size() > kMaxReplayText)
        return refuse("the replay link is too long: " + std::to_string(text.size()) + " characters, at most " +
                      std::to_string(kMaxReplayText));

    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t group = 0;
    int bitsHeld = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int value = base64Value(text[i]);
        if (value < 0) {
            const auto c = static_cast<unsigned char>(text[i]);
            char shown[8];
            if (c >= 0x20 && c < 0x7F) std::snprintf(shown, sizeof shown, "'%c'", c);
            else std::snprintf(shown, sizeof shown, "\\x%02X", c);
            return refuse("the replay link is damaged: character " + std::to_string(i + 1) + " (" + shown +
                          ") is not one a link is made of");
        }
        // Bits gather at the low end of group, and those already output shift away at the top. At
        // most 12 are pending: 6 left over plus 6 new.
        group = (group << 6) | static_cast<uint32_t>(value);
        bitsHeld += 6;
        if (bitsHeld >= 8) {
            bitsHeld -= 8;
            bytes.push_back(static_cast<uint8_t>(group >> bitsHeld));
        }
    }
    const std::string cutShort = "the replay link is cut short";
    if (bytes.size() < 5) return refuse(cutShort + ": copy the whole link");
    const size_t declared = getU32(bytes.data() + 1);
    if (bytes.size() < declared)
        return refuse(cutShort + ": it holds " + std::to_string(bytes.size()) + " of its " + std::to_string(declared) +
                      " bytes; copy the whole link");
    // The last character's spare bits are 0 in a link as made: any other is a change.
    if (bitsHeld == 6 || (group & ((1u << bitsHeld) - 1)) != 0)
        return refuse("the replay link is damaged: its last character is not one a link ends with");
    // Fewer than 14 declared bytes would leave the header or checksum incomplete and make the
    // subtractions below wrap.
    if (bytes.size() > declared || declared < kHeaderBytes + kChecksumBytes)
        return refuse("the replay link is damaged: its length does not match (it was changed, or more was added)");
    const size_t checked = bytes.size() - kChecksumBytes;
    if (checksum::crc32(bytes.data(), checked) != getU32(bytes.data() + checked))
        return refuse("the replay link is damaged: its checksum does not match (a character was changed)");
    // Looked at only after the checksum matches, so a mistyped character is reported as damage and
    // not as a later format.
    const uint8_t version = bytes[0];
    if (version > kReplayFormatVersion)
        return refuse("the replay link is of a later format (version " + std::to_string(version) +
                      ") than this version of Kelvoran reads (" + std::to_string(kReplayFormatVersion) +
                      "): play it with a newer Kelvoran");
    if (version == 0) return refuse("the replay link is damaged: it has no format version");

    Replay replay;
    replay.romSet = getU32(bytes.data() + 5);
    const uint8_t packing = bytes[9];
    const uint8_t* packed = bytes.data() + kHeaderBytes;
    const size_t packedSize = checked - kHeaderBytes;
    std::vector<uint8_t> body;
    if (packing == kReplayStored) {
        if (packedSize > kMaxReplayBody)
            return refuse("the replay link is too long: its body is more than " + std::to_string(kMaxReplayBody) +
                          " bytes");
        body.assign(packed, packed + packedSize);
    } else if (packing == kReplayDeflated) {
        BodyBytes source(packed, packedSize);
        romset::ChunkedInput input(source, 0, packedSize);
        switch (romset::inflateRaw(input, body, kMaxReplayBody)) {
            case romset::Decoded::ok: break;
            case romset::Decoded::overLimit:
                return refuse("the replay link is too long: it unpacks to more than " +
                              std::to_string(kMaxReplayBody) + " bytes");
            default: return refuse("the replay link is damaged: its packed inputs do not unpack");
        }
    } else {
        return refuse("the replay link is of a later format (packed a way this version of Kelvoran does not "
                      "know): play it with a newer Kelvoran");
    }
    if (const char* reason = readBody(body, replay)) return refuse(std::string("the replay link is damaged: ") + reason);
    return replay;
}

bool looksLikeReplayLink(std::string_view value) {
    // The marker alone is enough, even if what follows is damaged; decodeReplay then gives the
    // reason.
    if (value.find("replay=") != std::string_view::npos) return true;
    const std::string_view text = linkText(value);
    if (text.size() < 19) return false;  // the shortest a link can be: 14 bytes
    // Plain base64's '+' and '/' are refused here though decodeReplay reads them, so a path with a
    // slash is not taken for a bare link.
    return std::all_of(text.begin(), text.end(), [](char c) { return base64Value(c) >= 0 && c != '/' && c != '+'; });
}

std::string replaySetName(uint32_t romSet) {
    char tag[9];
    std::snprintf(tag, sizeof tag, "%08X", static_cast<unsigned>(romSet));
    return tag;
}

// Reads back what replaySetName writes; a tag of another length, or one where the number stops
// before the eighth character, gives 0.
uint32_t replaySetIdentity(const std::string& tag) {
    if (tag.size() != 8) return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(tag.c_str(), &end, 16);
    return end == tag.c_str() + 8 ? static_cast<uint32_t>(value) : 0;
}

std::string replaySetRefusal(const Replay& replay, uint32_t running) {
    if (replay.romSet == running) return {};
    return "this replay was played on ROM set " + replaySetName(replay.romSet) + ", not on this one (" +
           replaySetName(running) + "): open ROM set " + replaySetName(replay.romSet) + " to play it";
}

std::string describeReplay(const Replay& replay) {
    // Counts 60 frames to the second and drops the rest: 3700 frames are 61 seconds, shown as
    // 1:01.
    const int64_t seconds = replay.frames / 60;
    char time[32];
    std::snprintf(time, sizeof time, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return std::to_string(replay.frames) + " frames (" + time + ")" +
           (replay.startState.empty() ? "" : ", from a saved state");
}
