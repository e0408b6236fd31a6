#include "recording/replay_keys.h"

#include <filesystem>

#include "files/regular_file.h"

using namespace platform;

namespace {

// The script's key for each of the replay's input bits, bit 0 first.
constexpr WPARAM kInputKeys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, '1', '2', '3'};

int inputBitOf(WPARAM key) {
    for (int bit = 0; bit < 7; ++bit)
        if (kInputKeys[bit] == key) return bit;
    return -1;
}

}  // namespace

std::vector<ScriptedKey> replayKeys(const Replay& replay) {
    std::vector<ScriptedKey> keys;
    // A state brings the inputs held when it was saved: all let go first,
    // so that the board reads what the replay says from its first frame.
    if (!replay.startState.empty() && replay.frames > 0)
        for (const WPARAM key : kInputKeys) keys.push_back({0, WM_KEYUP, key});
    uint8_t held = 0;
    for (const ReplayChange& change : replay.changes) {
        if (change.bits & kReplayReset) {
            keys.push_back({change.frame, WM_KEYDOWN, 'R'});
            keys.push_back({change.frame, WM_KEYUP, 'R'});
        }
        for (int bit = 0; bit < 7; ++bit) {
            const bool was = held >> bit & 1, is = change.bits >> bit & 1;
            if (was != is) keys.push_back({change.frame, is ? WM_KEYDOWN : WM_KEYUP, kInputKeys[bit]});
        }
        held = static_cast<uint8_t>(change.bits & ~kReplayReset);
    }
    return keys;
}

Replay replayOfKeys(const std::vector<ScriptedKey>& keys, int64_t frames, uint32_t romSet) {
    Replay replay;
    replay.romSet = romSet;
    replay.frames = frames;
    uint8_t held = 0;
    for (size_t i = 0; i < keys.size();) {
        const int64_t frame = keys[i].frame;
        if (frame >= replay.frames) break;
        uint8_t bits = held;
        bool reset = false, quit = false;
        for (; i < keys.size() && keys[i].frame == frame; ++i) {
            const bool down = keys[i].message == WM_KEYDOWN;
            if (keys[i].key == VK_ESCAPE && down) quit = true;
            if (quit) continue;  // nothing after the Escape reaches the board
            if (keys[i].key == 'R' && down) reset = true;
            if (const int bit = inputBitOf(keys[i].key); bit >= 0)
                bits = static_cast<uint8_t>(down ? bits | 1 << bit : bits & ~(1 << bit));
        }
        if (quit) {
            replay.frames = frame;
            break;
        }
        if (bits != held || reset)
            replay.changes.push_back({frame, static_cast<uint8_t>(bits | (reset ? kReplayReset : 0))});
        held = bits;
    }
    return replay;
}

std::optional<std::string> replayLinkFor(const std::string& value) {
    std::error_code error;
    if (!std::filesystem::exists(value, error)) {
        if (looksLikeReplayLink(value)) return value;
        return std::nullopt;
    }
    // A key script much longer than any link is read as one, by its own reader.
    const auto size = std::filesystem::file_size(value, error);
    if (error || size > kMaxReplayText + 1024) return std::nullopt;
    std::string why;
    const auto bytes = files::readRegularFile(value, kMaxReplayText + 1024, "a replay link", &why);
    if (!bytes) return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.find_first_of(" \t\r\n") != std::string::npos || !looksLikeReplayLink(text)) return std::nullopt;
    return text;
}
