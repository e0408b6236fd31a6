// Going back: the states kept at the frames' starts, and the runs again from
// one of them to the place gone back to. The CPU's slice is the same every
// time from the same state, so the run again meets the same instructions,
// the same watched accesses and the same end of the frame.
#include <algorithm>
#include <string>

#include "cpu/cpu.h"
#include "debugger/debugger.h"
#include "rewind/frame_codec.h"

void Debugger::keepStates(SaveState save, LoadState load, size_t frames) {
    saveState_ = std::move(save);
    loadState_ = std::move(load);
    keptFrames_ = std::max<size_t>(frames, 1);
    if (!codec_) codec_ = rewinding::makeDefaultCodec();
    kept_.clear();
}

void Debugger::keepFrameStart() {
    count_ = 0;
    if (!saveState_) return;
    const std::vector<uint8_t> state = saveState_();
    KeptFrame frame{frame_, {}, -1};
    try {
        codec_->pack(state.data(), state.size(), &frame.packed);
    } catch (const std::bad_alloc&) {
        kept_.clear();  // going back can start afresh from the next frame
        return;
    }
    unpacked_.resize(state.size());
    if (kept_.size() == keptFrames_) kept_.pop_front();
    kept_.push_back(std::move(frame));
}

bool Debugger::loadKept(size_t index) {
    if (!codec_->unpack(kept_[index].packed, unpacked_.data(), unpacked_.size()) || !loadState_(unpacked_)) return false;
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(index) + 1, kept_.end());
    kept_.back().instructions = -1;
    framesBack_ += frame_ - kept_.back().frame;
    frame_ = kept_.back().frame;
    count_ = 0;
    watchHits_.clear();
    instructionCycle_ = 0;
    before_.assign(memory_, memory_ + 65536);
    events_.restartFrame(frame_);
    sliceEnded_ = false;
    if (showLoaded_) showLoaded_();
    return true;
}

// A frame the CPU spent halted has one place, its start.
int64_t Debugger::placesIn(const KeptFrame& kept) const { return std::max<int64_t>(kept.instructions, 1); }

bool Debugger::handleStop(const StopEvent& event) {
    stop(event);
    before_.assign(memory_, memory_ + 65536);
    resumeAt_ = event.pc;
    bool loaded = false;
    while (backTo_) {
        const BackTarget target = *backTo_;
        backTo_.reset();
        if (!loadKept(target.kept)) {
            // A kept state that no longer unpacks: no going back past here.
            kept_.clear();
            continue;
        }
        loaded = true;
        resumeAt_.reset();
        if (target.count == 0) {
            StopEvent there = target.event.value_or(StopEvent{StopReason::FrameStart, 0, 0, {}, {}});
            there.pc = pc();
            there.frame = frame_;
            stop(there);
            before_.assign(memory_, memory_ + 65536);
            resumeAt_ = there.pc;
            continue;
        }
        mode_ = Mode::Replay;
        replayTo_ = target.count;
        replayEvent_ = target.event;
    }
    return loaded;
}

namespace {

std::string frameText(int64_t frame) { return "the start of frame " + std::to_string(frame); }

}  // namespace

bool Debugger::resumeBack(int64_t instructions, std::string* why) {
    if (kept_.empty()) {
        *why = "no states are kept to go back with";
        return false;
    }
    size_t index = kept_.size() - 1;
    int64_t at = count_;
    int64_t need = instructions;
    while (need > at) {
        if (index == 0) {
            int64_t most = count_;
            for (size_t i = 0; i + 1 < kept_.size(); ++i) most += placesIn(kept_[i]);
            *why = "can go back " + std::to_string(most) + " instructions at most, to " + frameText(kept_[0].frame);
            return false;
        }
        need -= at + 1;
        --index;
        at = placesIn(kept_[index]) - 1;
    }
    backTo_ = BackTarget{index, at - need, std::nullopt};
    return true;
}

bool Debugger::resumeBackFrame(std::string* why) {
    if (kept_.size() < 2) {
        *why = kept_.empty() ? "no states are kept to go back with"
                             : "can go back to " + frameText(kept_[0].frame) + " at most";
        return false;
    }
    backTo_ = BackTarget{kept_.size() - 2, 0, std::nullopt};
    return true;
}

std::vector<std::pair<int64_t, StopEvent>> Debugger::hitsIn(size_t index, int64_t before) {
    recorded_.clear();
    if (!codec_->unpack(kept_[index].packed, unpacked_.data(), unpacked_.size()) || !loadState_(unpacked_))
        return {};
    const int64_t frame = frame_;
    frame_ = kept_[index].frame;
    count_ = 0;
    watchHits_.clear();
    before_.assign(memory_, memory_ + 65536);
    resumeAt_.reset();
    mode_ = Mode::Record;
    replayTo_ = before;
    cpuRunDebugged(budget_);
    pendingStop_.reset();
    // A watched access by the frame's last instruction stops the CPU before
    // the next frame's first.
    std::string conditionError;
    if (const auto hit = takeWatchHit(&conditionError); hit && index + 1 < kept_.size())
        recorded_.emplace_back(-1, StopEvent{StopReason::Watchpoint, 0, frame_ + 1, {}, hit, conditionError});
    frame_ = frame;
    return std::move(recorded_);
}

bool Debugger::resumeBackToHit(std::string* why) {
    if (kept_.empty()) {
        *why = "no states are kept to go back with";
        return false;
    }
    const size_t now = kept_.size() - 1;
    const int64_t count = count_;
    std::optional<BackTarget> found;
    for (size_t index = now + 1; index-- > 0 && !found;) {
        const auto hits = hitsIn(index, index == now ? count : INT64_MAX);
        for (const auto& [at, event] : hits) {
            if (at < 0) {
                if (index + 1 < now || count > 0) found = BackTarget{index + 1, 0, event};
            }
            else if (!found || found->kept == index) found = BackTarget{index, at, event};
        }
    }
    // The search ran the CPU elsewhere: without a hit, back to where it was.
    backTo_ = found ? *found : BackTarget{now, count, lastStop_};
    count_ = count;
    if (found) return true;
    *why = "no breakpoint or watch was hit since " + frameText(kept_[0].frame);
    return true;  // the run again puts the machine back where it stopped
}
