// A run's inputs as a replay link: what the board read before each frame from
// power-on (or from a saved state), as changes with the frame they start at,
// packed small enough to travel in a URL's fragment ("...#replay=TEXT"). The
// program, the headless runner and the web page all read and write links
// through this one implementation, so they cannot disagree on what a link
// plays.
//
// The text is base64url (no padding) of:
//   byte 0      format version (kReplayFormatVersion)
//   bytes 1-4   the length of all these bytes, little-endian
//   bytes 5-8   the ROM set's identity (the CRC-32 state::identityTag names)
//   byte 9      how the body is packed: 0 as it is, 1 raw deflate
//   ...         the packed body
//   last 4      CRC-32 of every byte before them, little-endian
// The version first, the length next and the checksum last hold for every
// version, so that a link from a later one is told from a damaged one. The
// body unpacked: the run's frame count, the start state's length and bytes
// (length 0: from power-on), the number of changes, each change's frame as a
// gap from the one before (the first from frame 0), then each change's byte:
// bits 0-6 the inputs held from that frame on (ReplayBits), bit 7 a reset
// before that frame; then the number of writes, and for each its frame as a
// gap from the one before, its address (2 bytes, little-endian), its length
// and its bytes. All numbers but the address are LEB128.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_inputs.h"

constexpr uint8_t kReplayFormatVersion = 1;
constexpr uint8_t kReplayStored = 0;    // the body as it is
constexpr uint8_t kReplayDeflated = 1;  // the body packed with raw deflate (RFC 1951)

// Bounds a link is checked against before it is unpacked, far above what a
// run of the runner's longest length with a change on every frame makes.
constexpr int64_t kMaxReplayFrames = 1000000;
constexpr size_t kMaxReplayText = 4 * 1024 * 1024;
constexpr size_t kMaxReplayBody = 16 * 1024 * 1024;
constexpr size_t kMaxReplayState = 1024 * 1024;

// The board's seven inputs as bits: up, down, left, right, buttons 1, 2, 3
// (the page's kv_set_inputs bits too); bit 7 of a change is its reset.
constexpr uint8_t kReplayReset = 0x80;
uint8_t replayBits(const BoardInputs& inputs);
BoardInputs replayInputs(uint8_t bits);

struct ReplayChange {
    int64_t frame;  // before this frame, counted from 0 at the start
    uint8_t bits;   // the inputs held from this frame on, and kReplayReset
    bool operator==(const ReplayChange&) const = default;
};

// Bytes written into the board's memory between frames by the frontend, not
// by the player: the page's kept high scores going in (as the CPU would
// write them). Played back the same, the run stays the same.
struct ReplayWrite {
    int64_t frame;  // before this frame (after the one before it)
    uint16_t address;
    std::vector<uint8_t> bytes;
    bool operator==(const ReplayWrite&) const = default;
};

struct Replay {
    uint32_t romSet = 0;                // the identity of the set it was played on
    int64_t frames = 0;                 // how many frames the run had
    std::vector<uint8_t> startState;    // the state it started from; empty: power-on
    std::vector<ReplayChange> changes;  // in frame order, each frame once, each before `frames`
    std::vector<ReplayWrite> writes;    // in frame order, none after `frames`, none past the 64 KB
    bool operator==(const Replay&) const = default;
};

// What the board reads before frame `frame`: the inputs held, and kReplayReset
// when a reset comes before it.
uint8_t replayBitsAt(const Replay& replay, int64_t frame);

// The body as described above, unpacked.
std::vector<uint8_t> replayBody(const Replay& replay);

// The text around a body packed elsewhere (the page packs in the browser):
// header, `packed` and checksum, in base64url. `version` is for tests of what
// a later format would look like.
std::string replayText(uint32_t romSet, uint8_t packing, const std::vector<uint8_t>& packed,
                       uint8_t version = kReplayFormatVersion);

// The whole text, its body deflated (stored where the build has no zlib).
std::string encodeReplay(const Replay& replay);

// The replay in a link ("anything#replay=TEXT"), in "replay=TEXT" or in TEXT
// alone, blanks around it ignored. Nothing for a link that is cut short,
// damaged, too long or of a later format, with a one-line reason in *error.
std::optional<Replay> decodeReplay(std::string_view link, std::string* error);

// Whether `value` is meant as a link rather than a file's name: it holds
// "replay=", or it is only the characters of a link's text and long enough to
// be one.
bool looksLikeReplayLink(std::string_view value);

// The set's identity as eight upper-case hex digits, as identityTag writes it.
std::string replaySetName(uint32_t romSet);
// The identity identityTag wrote as eight hex digits (0 for anything else).
uint32_t replaySetIdentity(const std::string& tag);

// Empty when `replay` was made on the set `running`; otherwise the one line
// saying which set it needs.
std::string replaySetRefusal(const Replay& replay, uint32_t running);

// "N frames (M:SS)", for messages.
std::string describeReplay(const Replay& replay);
