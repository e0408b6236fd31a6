#include "debugger/profiler.h"

#include <algorithm>

namespace {

// The name of the addresses below every routine's start.
constexpr const char* kBelowEveryName = "(below every label)";

}  // namespace

Profiler::Profiler(const uint8_t* memory, const std::vector<std::pair<uint16_t, std::string>>& routines,
                   const std::vector<Range>& ranges)
    : memory_(memory), routineAt_(65536, 0) {
    std::vector<std::pair<uint16_t, std::string>> starts = routines;
    std::stable_sort(starts.begin(), starts.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    if (starts.empty() || starts.front().first != 0) names_.push_back(kBelowEveryName);
    for (size_t i = 0; i < starts.size(); ++i) {
        if (i > 0 && starts[i].first == starts[i - 1].first) continue;  // the first name of an address names it
        names_.push_back(starts[i].second);
        const unsigned end = i + 1 < starts.size() ? starts[i + 1].first : 0x10000u;
        std::fill(routineAt_.begin() + starts[i].first, routineAt_.begin() + end,
                  static_cast<uint32_t>(names_.size() - 1));
    }
    for (const Range& range : ranges) {
        if (range.last < range.first) continue;
        const auto known = std::find(names_.begin(), names_.end(), range.name);
        const auto index = static_cast<uint32_t>(known - names_.begin());
        if (known == names_.end()) names_.push_back(range.name);
        std::fill(routineAt_.begin() + range.first, routineAt_.begin() + range.last + 1, index);
    }
    calls_.assign(names_.size(), 0);
    inclusive_.assign(names_.size(), 0);
    exclusive_.assign(names_.size(), 0);
    onStack_.assign(names_.size(), 0);
}

void Profiler::reset() {
    std::fill(calls_.begin(), calls_.end(), 0);
    std::fill(inclusive_.begin(), inclusive_.end(), 0);
    std::fill(exclusive_.begin(), exclusive_.end(), 0);
    // The routines under way stay on the stack; their time counts from here.
    for (Frame& frame : stack_) frame.entered = 0;
    cycles_ = frames_ = frameStart_ = fewest_ = most_ = 0;
    partialFrame_ = inSlice_;
}

uint16_t Profiler::word(uint16_t at) const {
    return static_cast<uint16_t>(memory_[at] | (memory_[static_cast<uint16_t>(at + 1)] << 8));
}

void Profiler::charge(uint32_t cycles) {
    exclusive_[current_] += cycles;
    if (onStack_[current_] == 0) inclusive_[current_] += cycles;
    cycles_ += cycles;
}

void Profiler::enter(uint16_t pc, uint16_t sp) {
    if (stack_.size() >= kDeepest) {
        const Frame outermost = stack_[1];  // the oldest with a return address
        stack_.erase(stack_.begin() + 1);
        if (--onStack_[outermost.routine] == 0) inclusive_[outermost.routine] += cycles_ - outermost.entered;
    }
    const uint32_t routine = routineAt_[pc];
    ++calls_[routine];
    ++onStack_[routine];
    stack_.push_back({routine, sp, cycles_});
}

void Profiler::leave() {
    const Frame frame = stack_.back();
    stack_.pop_back();
    // Only the outermost of a routine's frames counts, so recursion counts once.
    if (--onStack_[frame.routine] == 0) inclusive_[frame.routine] += cycles_ - frame.entered;
}

void Profiler::settleOutermost(uint16_t pc) {
    if (stack_.size() > 1) return;
    const uint32_t routine = routineAt_[pc];
    if (!stack_.empty() && stack_.front().routine == routine) return;
    if (!stack_.empty()) leave();
    ++onStack_[routine];
    stack_.push_back({routine, kNoSlot, cycles_});
}

void Profiler::follow(uint16_t pc, uint16_t sp) {
    // Every frame whose return address is no longer on the stack has ended.
    while (!stack_.empty() && sp > stack_.back().slot) leave();
    if (!havePrevious_) return;
    const uint8_t op = memory_[previousPc_];
    unsigned length = 0, target = 0;
    if (op == 0xCD || (op & 0xC7) == 0xC4) {  // call nn, call cc,nn
        length = 3;
        target = word(static_cast<uint16_t>(previousPc_ + 1));
    } else if ((op & 0xC7) == 0xC7) {  // rst
        length = 1;
        target = op & 0x38u;
    } else {
        return;
    }
    // Taken: PC at the target, the address after the call pushed.
    if (pc == target && sp == static_cast<uint16_t>(previousSp_ - 2) &&
        word(sp) == static_cast<uint16_t>(previousPc_ + length))
        enter(pc, sp);
}

void Profiler::start(uint16_t pc, uint32_t cycles) {
    reset();
    while (!stack_.empty()) leave();
    settleOutermost(pc);
    havePrevious_ = false;
    current_ = routineAt_[pc];
    lastCount_ = cycles;
    // Counted in the frames, not among the fewest and most cycles a frame.
    inSlice_ = partialFrame_ = true;
}

void Profiler::sliceStarts(uint16_t pc, uint16_t sp, uint32_t cycles) {
    // Between two frames the board's interrupt may have been taken: the PC
    // where the last frame ended pushed, and PC at the handler.
    if (havePrevious_ && pc != previousPc_ && sp == static_cast<uint16_t>(previousSp_ - 2) && word(sp) == previousPc_) {
        while (!stack_.empty() && sp > stack_.back().slot) leave();
        enter(pc, sp);
    } else {
        while (!stack_.empty() && sp > stack_.back().slot) leave();
    }
    settleOutermost(pc);
    havePrevious_ = false;
    current_ = routineAt_[pc];
    lastCount_ = cycles;
    frameStart_ = cycles_;
    inSlice_ = true;
    partialFrame_ = false;
}

void Profiler::instruction(uint16_t pc, uint16_t sp, uint32_t cycles) {
    charge(cycles - lastCount_);
    lastCount_ = cycles;
    follow(pc, sp);
    settleOutermost(pc);
    havePrevious_ = true;
    previousPc_ = pc;
    previousSp_ = sp;
    current_ = routineAt_[pc];
}

void Profiler::sliceEnds(uint16_t pc, uint16_t sp, uint32_t cycles) {
    // What the last instruction took, a halt's wait for the frame's end among it.
    charge(cycles - lastCount_);
    lastCount_ = cycles;
    if (havePrevious_) follow(pc, sp);
    havePrevious_ = true;
    previousPc_ = pc;
    previousSp_ = sp;
    const uint64_t frame = cycles_ - frameStart_;
    if (!partialFrame_) {
        fewest_ = most_ == 0 || frame < fewest_ ? frame : fewest_;  // most_: none whole yet
        most_ = std::max(most_, frame);
    }
    ++frames_;
    partialFrame_ = false;
    inSlice_ = false;
}

ProfileReport Profiler::report() const {
    ProfileReport report;
    report.frames = frames_;
    report.cycles = cycles_;
    report.fewestCycles = fewest_;
    report.mostCycles = most_;
    std::vector<uint64_t> inclusive = inclusive_;
    // The routines still under way: their outermost frame so far.
    std::vector<bool> seen(names_.size(), false);
    for (const Frame& frame : stack_) {
        if (seen[frame.routine]) continue;
        seen[frame.routine] = true;
        inclusive[frame.routine] += cycles_ - frame.entered;
    }
    for (size_t i = 0; i < names_.size(); ++i)
        if (calls_[i] != 0 || exclusive_[i] != 0 || inclusive[i] != 0)
            report.routines.push_back({names_[i], calls_[i], inclusive[i], exclusive_[i]});
    std::stable_sort(report.routines.begin(), report.routines.end(), [](const auto& x, const auto& y) {
        return x.exclusive != y.exclusive ? x.exclusive > y.exclusive : x.inclusive > y.inclusive;
    });
    return report;
}
