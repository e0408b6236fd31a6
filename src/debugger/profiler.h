// Where the CPU spends its time, routine by routine, while a debugger is
// attached: each routine's calls, its exclusive cycles (the instructions at
// its own addresses) and its inclusive cycles (from a call into it to the
// return, the routines it calls included).
//
// Calls and returns are followed from the instructions that ran: a taken
// call or rst, and the frame interrupt's entry, push a frame on a shadow
// stack; a frame ends when SP rises above the slot its return address was
// pushed to, which is a ret, reti or retn, but also a program that pops its
// return address or moves SP to leave several routines at once. Under every
// frame lies the routine that was running when the profile began or that the
// outermost return went back to: it has no return address known, and ends
// when the CPU runs outside it with no frame above.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct RoutineProfile {
    std::string name;
    uint64_t calls = 0;
    uint64_t inclusive = 0;
    uint64_t exclusive = 0;
};

struct ProfileReport {
    uint64_t frames = 0;  // frames that ended since the reset
    uint64_t cycles = 0;  // every cycle the CPU ran since the reset
    uint64_t fewestCycles = 0;  // in one of those frames
    uint64_t mostCycles = 0;
    std::vector<RoutineProfile> routines;  // busiest (exclusive) first; none that never ran
};

class Profiler {
public:
    // `memory`: the 64 KB the CPU runs from. `routines`: where each routine
    // starts and what it is called, by address; an address belongs to the
    // nearest start at or below it. `ranges` (a compiler's functions, first
    // and last address) take their addresses over from those starts.
    struct Range {
        uint16_t first, last;
        std::string name;
    };
    Profiler(const uint8_t* memory, const std::vector<std::pair<uint16_t, std::string>>& routines,
             const std::vector<Range>& ranges = {});

    void reset();
    // Counting from here, inside a frame or between two.
    void start(uint16_t pc, uint32_t cycles);
    // Around each frame's CPU time and before each instruction that runs, with
    // the CPU's PC, SP and elapsed-cycle count at that point.
    void sliceStarts(uint16_t pc, uint16_t sp, uint32_t cycles);
    void instruction(uint16_t pc, uint16_t sp, uint32_t cycles);
    void sliceEnds(uint16_t pc, uint16_t sp, uint32_t cycles);

    ProfileReport report() const;
    // The frames above the outermost routine.
    size_t depth() const { return stack_.empty() ? 0 : stack_.size() - 1; }
    // Deeper than this, the outermost frame is let go (a program that calls
    // and never returns).
    static constexpr size_t kDeepest = 4096;

private:
    struct Frame {
        uint32_t routine;
        uint32_t slot;       // SP after the return address was pushed; kNoSlot for the outermost
        uint64_t entered;    // cycles_ at the call
    };
    void charge(uint32_t cycles);
    void follow(uint16_t pc, uint16_t sp);
    void enter(uint16_t pc, uint16_t sp);
    void leave();
    void settleOutermost(uint16_t pc);
    static constexpr uint32_t kNoSlot = 0x10000;  // above every SP
    uint16_t word(uint16_t at) const;

    const uint8_t* memory_;
    std::vector<std::string> names_;
    std::vector<uint32_t> routineAt_;  // 65536: an index into names_
    std::vector<uint64_t> calls_, inclusive_, exclusive_;
    std::vector<uint32_t> onStack_;  // frames of each routine now on the stack
    std::vector<Frame> stack_;
    uint64_t cycles_ = 0;
    uint64_t frames_ = 0, frameStart_ = 0, fewest_ = 0, most_ = 0;
    uint32_t lastCount_ = 0;
    bool inSlice_ = false;
    bool partialFrame_ = false;  // the reset came inside the frame under way
    uint32_t current_ = 0;  // the routine of the instruction that is running
    bool havePrevious_ = false;
    uint16_t previousPc_ = 0, previousSp_ = 0;
};
