/*
 * Stores inputs only where they change, and stamps changes and writes alike with the count of
 * frames so far, so both lists stay in frame order and stepping back trims them from the end.
 */
#include "recording/replay_recorder.h"

void ReplayRecorder::start(uint32_t romSet, std::vector<uint8_t> startState) {
    replay_ = Replay{};
    replay_.romSet = romSet;
    replay_.startState = std::move(startState);
    held_ = 0;
    resetPending_ = false;
}

void ReplayRecorder::frame(uint8_t bits) {
    bits &= static_cast<uint8_t>(~kReplayReset);
    // A reset gets an entry even when the inputs stay the same.
    if (bits != held_ || resetPending_)
        replay_.changes.push_back({replay_.frames, static_cast<uint8_t>(bits | (resetPending_ ? kReplayReset : 0))});
    held_ = bits;
    resetPending_ = false;
    ++replay_.frames;
}

void ReplayRecorder::write(uint16_t address, const uint8_t* bytes, size_t size) {
    replay_.writes.push_back({replay_.frames, address, std::vector<uint8_t>(bytes, bytes + size)});
}

bool ReplayRecorder::dropLastFrame() {
    if (replay_.frames == 0) return false;
    --replay_.frames;
    // Written after the frame taken back: the machine stepped back has them not.
    while (!replay_.writes.empty() && replay_.writes.back().frame >= replay_.frames) replay_.writes.pop_back();
    if (!replay_.changes.empty() && replay_.changes.back().frame == replay_.frames) replay_.changes.pop_back();
    // Back to the last change left; a stale value would make the next frame() miss a change.
    held_ = replay_.changes.empty() ? 0 : static_cast<uint8_t>(replay_.changes.back().bits & ~kReplayReset);
    resetPending_ = false;
    return true;
}
