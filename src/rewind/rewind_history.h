// The states before the last frames, newest on top, for stepping back.
//
// Every state has the same size (a build's states do). Each is kept packed:
// the first of every group of kKeyframeInterval frames whole (a keyframe), the
// others as their difference (XOR) from the state before them, mostly zeros,
// which packs to a few hundred bytes. The newest state is also kept unpacked,
// so stepping back costs one unpack per frame (and at a group's start one
// rebuild of the group below it from its keyframe). When the history holds
// more frames than it may, or more bytes, its oldest whole group goes.
//
// Beside each state the caller keeps a note (a few bytes: the program keeps
// the board's inputs the frame after it was played with), so the frames from
// a state on can be run again from that state and the notes alone. A state
// that does not follow from the frames before it (a CPU reset, a state
// loaded) is pushed as a break: it is kept whole, and a replay starts there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "rewind/frame_codec.h"

namespace rewinding {

class RewindHistory {
public:
    static constexpr size_t kKeyframeInterval = 120;

    // Keeps at least `frames` frames while they fit in `byteLimit` bytes.
    RewindHistory(size_t frames, size_t byteLimit, std::unique_ptr<FrameCodec> codec = makeDefaultCodec());
    ~RewindHistory();
    RewindHistory(const RewindHistory&) = delete;
    RewindHistory& operator=(const RewindHistory&) = delete;

    // Adds a state on top, with its note; a break is kept whole. Throws
    // std::bad_alloc when the memory is not there (the history is then left
    // empty).
    void push(const std::vector<uint8_t>& state, uint32_t note = 0, bool isBreak = false);
    // The newest state, taken off the top; false when there is none.
    bool pop(std::vector<uint8_t>* state);
    // The newest state, left where it is; null when there is none.
    const std::vector<uint8_t>* top() const { return frames_.empty() ? nullptr : &newest_; }

    size_t frames() const { return frames_.size(); }

    // What a replay of the newest frames, at most `most` of them, starts
    // from: the state of the oldest whole one at or before the first of them
    // (never before a break), and the notes of every frame from it up to the
    // top. `*lead` is how many of those frames come before the `most`.
    // False when the history is empty. One unpack; throws as pop does.
    bool replay(size_t most, std::vector<uint8_t>* state, std::vector<uint32_t>* notes, size_t* lead) const;
    // The packed bytes held, the unpacked newest state included.
    size_t bytes() const { return packedBytes_ + newest_.capacity(); }
    void clear();

private:
    struct Frame {
        bool keyframe;
        bool isBreak;
        uint32_t note;
        std::vector<uint8_t> packed;
    };
    // Makes newest_ the state of the frame now on top.
    void rebuildNewest();
    size_t oldestGroupSize() const;
    void dropOldestGroup();

    size_t frameLimit_;
    size_t byteLimit_;
    std::unique_ptr<FrameCodec> codec_;
    std::deque<Frame> frames_;
    size_t framesSinceKeyframe_ = 0;
    size_t packedBytes_ = 0;
    std::vector<uint8_t> newest_;
    std::vector<uint8_t> scratch_;
};

}  // namespace rewinding
