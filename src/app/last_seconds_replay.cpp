/*
 * Turns a replay into one block of bytes and back. Both directions write and read numbers through
 * the same little-endian helpers, and the block ends in a CRC-32 over what precedes it. Unpacking
 * checks the size and magic, then the version, the lengths, the checksum and the frame count, and
 * touches the caller's replay after the last check, so refused bytes leave it as it was.
 */
#include "app/last_seconds_replay.h"

#include <cstring>

#include "checksum/crc32.h"

namespace last_seconds {

namespace {

constexpr char kMagic[8] = {'K', 'L', 'V', 'L', 'A', 'S', 'T', '\0'};
// Five 32-bit numbers follow the magic: 8 + 5 * 4 = 28 bytes.
constexpr size_t kHeaderBytes = sizeof kMagic + 5 * 4;
constexpr size_t kCrcBytes = 4;

// Returns the position after the four bytes, so calls chain; 0x01020304 is stored as 04 03 02 01.
uint8_t* put32(uint8_t* at, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) *at++ = static_cast<uint8_t>(value >> shift);
    return at;
}

uint32_t get32(const uint8_t* at) {
    // Widened before shifting: a plain byte becomes a signed int, and a high bit shifted by 24
    // would land in its sign.
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

}  // namespace

std::vector<uint8_t> packReplay(const LastSecondsClip::Replay& replay) {
    std::vector<uint8_t> out(kHeaderBytes + replay.romSet.size() + replay.state.size() + 4 * replay.notes.size() +
                             kCrcBytes);
    uint8_t* at = out.data();
    std::memcpy(at, kMagic, sizeof kMagic);
    at = put32(at + sizeof kMagic, kReplayVersion);
    at = put32(at, static_cast<uint32_t>(replay.romSet.size()));
    at = put32(at, static_cast<uint32_t>(replay.state.size()));
    at = put32(at, static_cast<uint32_t>(replay.notes.size()));
    at = put32(at, static_cast<uint32_t>(replay.lead));
    if (!replay.romSet.empty()) std::memcpy(at, replay.romSet.data(), replay.romSet.size());
    at += replay.romSet.size();
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!replay.state.empty()) std::memcpy(at, replay.state.data(), replay.state.size());
    at += replay.state.size();
    for (uint32_t note : replay.notes) at = put32(at, note);
    put32(at, checksum::crc32(out.data(), out.size() - kCrcBytes));
    return out;
}

bool unpackReplay(const uint8_t* data, size_t size, LastSecondsClip::Replay* replay, std::string* error) {
    if (size < kHeaderBytes + kCrcBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
        *error = "not a replay of the last seconds";
        return false;
    }
    const uint32_t version = get32(data + 8);
    if (version != kReplayVersion) {
        *error = "replay version " + std::to_string(version) + ", this program reads " +
                 std::to_string(kReplayVersion);
        return false;
    }
    const size_t romSetBytes = get32(data + 12);
    const size_t stateBytes = get32(data + 16);
    const size_t frames = get32(data + 20);
    const size_t lead = get32(data + 24);
    // The limits come first, so the sum cannot overflow. The exact match keeps the copies below
    // inside the data: a 5-byte name, 100 bytes of state and 3 frames need 28 + 5 + 100 + 12 + 4 =
    // 149 bytes.
    if (romSetBytes > kMostRomSetBytes || stateBytes > kMostStateBytes || frames > kMostFrames ||
        kHeaderBytes + romSetBytes + stateBytes + 4 * frames + kCrcBytes != size) {
        *error = "the replay's lengths do not match its size (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (checksum::crc32(data, size - kCrcBytes) != get32(data + size - kCrcBytes)) {
        *error = "the replay is damaged (its CRC-32 does not match)";
        return false;
    }
    // The lead has to leave at least one frame after it: with 10 frames, 9 is accepted and 10 is
    // not.
    if (frames == 0 || lead >= frames) {
        *error = "the replay has no frame for the clip";
        return false;
    }
    const uint8_t* at = data + kHeaderBytes;
    replay->romSet.assign(reinterpret_cast<const char*>(at), romSetBytes);
    at += romSetBytes;
    replay->state.assign(at, at + stateBytes);
    at += stateBytes;
    replay->notes.resize(frames);
    for (size_t i = 0; i < frames; ++i, at += 4) replay->notes[i] = get32(at);
    replay->lead = lead;
    return true;
}

}  // namespace last_seconds
