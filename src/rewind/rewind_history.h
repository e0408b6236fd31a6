// The states before the last frames, newest on top, for stepping back.
//
// Every state has the same size (a build's states do). Each is kept packed:
// the first of every group of kKeyframeInterval frames whole (a keyframe), the
// others as their difference (XOR) from the state before them, mostly zeros,
// which packs to a few hundred bytes. The newest state is also kept unpacked,
// so stepping back costs one unpack per frame (and at a group's start one
// rebuild of the group below it from its keyframe). When the history holds
// more frames than it may, or more bytes, its oldest whole group goes.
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

    // Adds a state on top. Throws std::bad_alloc when the memory is not there
    // (the history is then left empty).
    void push(const std::vector<uint8_t>& state);
    // The newest state, taken off the top; false when there is none.
    bool pop(std::vector<uint8_t>* state);
    // The newest state, left where it is; null when there is none.
    const std::vector<uint8_t>* top() const { return frames_.empty() ? nullptr : &newest_; }

    size_t frames() const { return frames_.size(); }
    // The packed bytes held, the unpacked newest state included.
    size_t bytes() const { return packedBytes_ + newest_.capacity(); }
    void clear();

private:
    struct Frame {
        bool keyframe;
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
