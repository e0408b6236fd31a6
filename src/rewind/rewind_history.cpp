/*
 * Keeps a stack of packed states in groups, each a whole state followed by XOR differences. A push
 * packs against the unpacked newest state and then replaces it; a pop hands that state out and
 * works out the one below. Old groups leave from the front, so the front frame is always a
 * keyframe. A replay unpacks one keyframe and returns the notes from there up.
 */
#include "rewind/rewind_history.h"

#include <new>
#include <stdexcept>

namespace rewinding {

RewindHistory::RewindHistory(size_t frames, size_t byteLimit, std::unique_ptr<FrameCodec> codec)
    : frameLimit_(frames), byteLimit_(byteLimit), codec_(std::move(codec)) {}

RewindHistory::~RewindHistory() = default;

void RewindHistory::clear() {
    frames_.clear();
    packedBytes_ = 0;
    framesSinceKeyframe_ = 0;
    newest_.clear();
}

void RewindHistory::push(const std::vector<uint8_t>& state, uint32_t note, bool isBreak) {
    try {
        // After a keyframe and 119 differences the count is 119, and 119 + 1 reaches 120, so the
        // next frame starts a new group.
        const bool keyframe = isBreak || frames_.empty() || framesSinceKeyframe_ + 1 >= kKeyframeInterval ||
                              state.size() != newest_.size();
        Frame frame{keyframe, isBreak, note, {}};
        if (keyframe) {
            codec_->pack(state.data(), state.size(), &frame.packed);
        } else {
            scratch_.resize(state.size());
            for (size_t i = 0; i < state.size(); ++i) scratch_[i] = state[i] ^ newest_[i];
            codec_->pack(scratch_.data(), scratch_.size(), &frame.packed);
        }
        packedBytes_ += frame.packed.size();
        frames_.push_back(std::move(frame));
        framesSinceKeyframe_ = keyframe ? 0 : framesSinceKeyframe_ + 1;
        newest_ = state;
    } catch (const std::bad_alloc&) {
        // The failure may come after the byte count or the deque has changed but before newest_
        // has, and later differences would then build on the wrong state.
        clear();
        throw;
    }
    // A whole group at a time, never the one being filled: at least
    // frameLimit_ frames stay while they fit in the bytes.
    while (frames_.size() > framesSinceKeyframe_ + 1) {
        // With a limit of 600 and full groups, the oldest goes at 720 frames, leaving 600. Over
        // the byte limit, groups go even below the frame limit.
        const size_t rest = frames_.size() - oldestGroupSize();
        if (rest < frameLimit_ && bytes() <= byteLimit_) break;
        dropOldestGroup();
    }
}

size_t RewindHistory::oldestGroupSize() const {
    size_t size = 1;
    while (size < frames_.size() && !frames_[size].keyframe) ++size;
    return size;
}

// Differences left without their keyframe could not be unpacked.
void RewindHistory::dropOldestGroup() {
    do {
        packedBytes_ -= frames_.front().packed.size();
        frames_.pop_front();
    } while (!frames_.empty() && !frames_.front().keyframe);
}

bool RewindHistory::pop(std::vector<uint8_t>* state) {
    if (frames_.empty()) return false;
    *state = newest_;
    const Frame top = std::move(frames_.back());
    frames_.pop_back();
    packedBytes_ -= top.packed.size();
    if (frames_.empty()) {
        clear();
        return true;
    }
    // A keyframe holds no difference to undo, so the state below comes from its own group.
    if (top.keyframe) {
        rebuildNewest();
        return true;
    }
    // The state below is this one with the difference undone.
    scratch_.resize(newest_.size());
    if (!codec_->unpack(top.packed, scratch_.data(), scratch_.size()))
        throw std::runtime_error("rewind history damaged");
    for (size_t i = 0; i < newest_.size(); ++i) newest_[i] ^= scratch_[i];
    --framesSinceKeyframe_;
    return true;
}

bool RewindHistory::replay(size_t most, std::vector<uint8_t>* state, std::vector<uint32_t>* notes,
                           size_t* lead) const {
    if (frames_.empty()) return false;
    // With 300 frames, no breaks and `most` 100, wanted is 200 and the keyframe before it 120: 180
    // notes, lead 80.
    const size_t wanted = frames_.size() > most ? frames_.size() - most : 0;
    size_t first = wanted;
    while (first > 0 && !frames_[first].keyframe) --first;
    // A break after the start cuts the replay short: the frames before it
    // do not lead to it.
    for (size_t i = frames_.size(); i-- > first + 1;) {
        // Scanning from the top finds the latest break, which is a keyframe and so unpacks alone.
        if (frames_[i].isBreak) {
            first = i;
            break;
        }
    }
    state->resize(newest_.size());
    if (!codec_->unpack(frames_[first].packed, state->data(), state->size()))
        throw std::runtime_error("rewind history damaged");
    notes->clear();
    notes->reserve(frames_.size() - first);
    for (size_t i = first; i < frames_.size(); ++i) notes->push_back(frames_[i].note);
    *lead = wanted > first ? wanted - first : 0;
    return true;
}

// From the top group's keyframe up through its differences.
void RewindHistory::rebuildNewest() {
    size_t first = frames_.size() - 1;
    while (!frames_[first].keyframe) --first;
    const size_t size = newest_.size();
    if (!codec_->unpack(frames_[first].packed, newest_.data(), size)) throw std::runtime_error("rewind history damaged");
    scratch_.resize(size);
    for (size_t i = first + 1; i < frames_.size(); ++i) {
        if (!codec_->unpack(frames_[i].packed, scratch_.data(), size)) throw std::runtime_error("rewind history damaged");
        for (size_t b = 0; b < size; ++b) newest_[b] ^= scratch_[b];
    }
    // The next push continues this group, so its count must match.
    framesSinceKeyframe_ = frames_.size() - 1 - first;
}

}  // namespace rewinding
