// The engine side of the debugger: breakpoints, watchpoints, stepping and the
// instruction trace, over the CPU engine built with hooks (cpu/cpu_debug.h).
//
// Attached, the debugger runs each frame's CPU time in place of cpuRun. A hit
// stops the CPU inside its slice and calls the stop handler there, with the
// machine as it is before the next instruction; when the handler returns, the
// slice goes on with the budget it had left, so the frame ends exactly as it
// would have without the stop. What the handler asked for (step, next, run to
// an address, a number of frames, continue) decides the next stop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cpu/cpu_debug.h"
#include "debugger/frame_events.h"
#include "debugger/memory_touches.h"
#include "files/replacing_file.h"

namespace rewinding {
class FrameCodec;
}
class Condition;
class Coverage;
class CpuDriver;
class Profiler;
class SymbolTable;

enum class StopReason { FrameStart, Breakpoint, Watchpoint, Step, RunTo, SoftBreak };

// How to find a breakpoint's place again once the program has been built
// anew (by its label, by a source line): the address the place has in the
// program as it is now, or none when the new program lacks it.
using BreakpointPlace = std::function<std::optional<uint16_t>()>;

struct Breakpoint {
    int id;
    uint16_t address;
    BreakpointPlace place;  // empty: the breakpoint stays at its address
    std::shared_ptr<const Condition> condition;  // none: it stops every time
};

// What became of a breakpoint when the program was built anew.
struct BreakpointMove {
    int id;
    uint16_t from;
    std::optional<uint16_t> to;  // none: its place is gone, and so is the breakpoint
};

// An access range to watch: memory reads and/or writes, or port reads and/or
// writes, low..high inclusive, optionally only when the byte is `value`.
struct Watchpoint {
    int id = 0;
    bool port = false;
    bool reads = false;
    bool writes = true;
    bool changesOnly = false;  // memory writes that leave the byte different from before
    uint16_t low = 0;
    uint16_t high = 0;
    std::optional<uint8_t> value;
    // Worked out after the instruction that made the access: none, every time.
    std::shared_ptr<const Condition> condition;
};

struct WatchHit {
    int watchpoint;
    CpuAccess kind;
    uint16_t address;
    uint8_t value;
    uint16_t instruction;  // the address of the instruction that made the access
};

struct StopEvent {
    StopReason reason;
    uint16_t pc;
    int64_t frame;  // the frame under way, numbered from the attach's first
    std::optional<int> breakpoint;
    std::optional<WatchHit> watch;
    // The stop's condition could not be worked out (it read past FFFF): why.
    std::string conditionError = {};
};

// A message the program gave with the message convention: `ld d,d`, then a
// `jr` over the text, which ends with a zero byte. On the board both are
// instructions that change nothing.
struct ProgramMessage {
    int64_t frame;
    uint16_t pc;  // of the ld d,d
    std::string text;
};

class Debugger {
public:
    using StopHandler = std::function<void(const StopEvent&)>;

    // `memory` is the 64 KB address space the trace disassembles from.
    Debugger(CpuDriver& driver, const uint8_t* memory, const SymbolTable* symbols = nullptr);
    ~Debugger();
    Debugger(const Debugger&) = delete;
    Debugger& operator=(const Debugger&) = delete;

    // Attaching stops at the start of the next frame, which is numbered
    // `firstFrame` (the frames the machine ran before, to count from its
    // power-on). Detaching lets go for good after the slice under way.
    void attach(StopHandler handler, int64_t firstFrame = 0);
    void detach();
    // Attached and not letting go: false from detach() on.
    bool attached() const { return attached_ && !detachAfterSlice_; }

    // Adding and removing cost the watched range, never the number of the
    // others; a removed one leaves a mark that the lists drop when next asked.
    int addBreakpoint(uint16_t address, BreakpointPlace place = {},
                      std::shared_ptr<const Condition> condition = nullptr);
    int addWatchpoint(Watchpoint watchpoint);
    bool remove(int id);  // a breakpoint or a watchpoint
    void clearAll();
    // The program was built anew: each breakpoint that knows its place goes
    // where the place is now, or goes away. Those that moved or went, in order.
    std::vector<BreakpointMove> relocateBreakpoints();
    // In the order they were added.
    const std::vector<Breakpoint>& breakpoints() const;
    const std::vector<Watchpoint>& watchpoints() const;

    // What the CPU does when the stop handler returns; the last call wins.
    void resumeFree();                   // until a breakpoint or watchpoint
    void resumeStep(int count = 1);      // that many instructions
    void resumeStepOver();               // one instruction, a call or restart as a whole
    void resumeRunTo(uint16_t address);  // until PC is there (or a breakpoint, a watchpoint)
    void resumeFrames(int count = 1);    // to the start of that many frames later
    // Asks `stopBefore` before every instruction, the one the CPU stopped
    // before included (so it can follow calls from there), and stops where it
    // says true, but never before that first one. Stepping by source line.
    void resumeUntil(std::function<bool(uint16_t pc)> stopBefore);

    // Every instruction, with the registers before it, as one line of text.
    // The lines go to a temporary beside the file, put in its place when the
    // trace stops; a write that fails ends the trace there, the file left as
    // it was, and the failure is told once by traceFailure().
    bool startTrace(const std::string& path, std::string* error);
    bool stopTrace(std::string* error);
    bool tracing() const { return trace_ && trace_->isOpen(); }
    std::string traceTarget() const { return tracing() ? trace_->target() : std::string(); }
    // The failed write of a trace, once; nothing when there was none since.
    std::optional<std::string> takeTraceFailure();

    int64_t frame() const { return frame_; }
    uint16_t pc() const;

    // The program's own stops and messages. With soft breaks on, `ld b,b`
    // stops the CPU before it. A message (ProgramMessage) is told to the
    // handler when its ld d,d runs, and the last kKeptMessages are kept for
    // a view to show; `messagesTold` counts them all, so a reader sees
    // which are new. Going back runs them again without telling them twice.
    void setSoftBreaks(bool on) { softBreaks_ = on; }
    bool softBreaks() const { return softBreaks_; }
    static constexpr size_t kKeptMessages = 100;
    static constexpr size_t kLongestMessage = 126;  // what a jr can skip, with its zero
    void setMessageHandler(std::function<void(const ProgramMessage&)> handler) { messageHandler_ = std::move(handler); }
    const std::deque<ProgramMessage>& messages() const { return messages_; }
    uint64_t messagesTold() const { return messagesTold_; }

    // Going back (debugger_back.cpp). With a way to save and load the
    // machine's state, the state at the start of each frame the debugger sees
    // is kept, packed, the last `frames` of them. Going back loads one and
    // runs the CPU again from there to the place asked for, with the hooks on
    // but no stop before it: the machine is then exactly as it was there.
    using SaveState = std::function<std::vector<uint8_t>()>;
    using LoadState = std::function<bool(const std::vector<uint8_t>&)>;
    static constexpr size_t kKeptFrames = 600;
    void keepStates(SaveState save, LoadState load, size_t frames = kKeptFrames);
    // Each resumes when it answers true: the next stop is where it goes.
    // False, with why, when the states kept do not reach that far.
    bool resumeBack(int64_t instructions, std::string* why);
    bool resumeBackFrame(std::string* why);
    // To the last breakpoint or watch hit before now, in this frame or an
    // earlier one kept.
    bool resumeBackToHit(std::string* why);
    // The frames gone back since last asked: a frontend that counts the
    // frames it runs takes them off.
    int64_t takeFramesBack() { return std::exchange(framesBack_, 0); }
    // Instructions run in the frame under way, since its start.
    int64_t instructionsInFrame() const { return count_; }
    // Told once a kept state has been loaded to go back with, before the run
    // again from it: the machine is then as at that frame's start, and a
    // frontend can draw the picture it showed then.
    void showLoadedStates(std::function<void()> show) { showLoaded_ = std::move(show); }

    // What the frames did on the bus (frame_events.h), and the latest touch
    // of every byte (memory_touches.h), since the attach; the cycle within
    // the frame under way where the CPU is now.
    const FrameEvents& events() const { return events_; }
    const MemoryTouches& touches() const { return touches_; }
    int32_t cycleInFrame() const { return instructionCycle_; }

    // Told of every instruction that runs while kept (none: nothing told, at
    // no cost but a test). A profiler kept from inside a frame counts from there.
    void keepProfile(std::unique_ptr<Profiler> profiler);
    void keepCoverage(std::unique_ptr<Coverage> coverage);
    Profiler* profile() const { return profiler_.get(); }
    Coverage* coverage() const { return coverage_.get(); }

private:
    static uint32_t runSliceEntry(int32_t budget, void* self);
    static bool beforeInstructionEntry(uint16_t pc, void* self);
    static void accessEntry(CpuAccess kind, uint16_t address, uint8_t value, void* self);
    uint32_t runSlice(int32_t budget);
    bool beforeInstruction(uint16_t pc);
    // Whether the CPU stops before the instruction at `pc` (the stop then pending).
    bool stopsBefore(uint16_t pc, bool first);
    // Before an instruction of a run again to a place gone back to.
    bool beforeInstructionAgain(uint16_t pc);
    void access(CpuAccess kind, uint16_t address, uint8_t value);
    void stop(StopEvent event);
    // A stop, then what going back asked for; true when a state was loaded
    // (the CPU then starts its slice afresh).
    bool handleStop(const StopEvent& event);
    // Where going back goes: a kept frame (its index) and the instructions
    // run in it; the stop told there.
    struct BackTarget {
        size_t kept;
        int64_t count;
        std::optional<StopEvent> event;
    };
    struct KeptFrame {
        int64_t frame;
        std::vector<uint8_t> packed;
        int64_t instructions = -1;  // known once the frame has ended
    };
    void keepFrameStart();
    bool loadKept(size_t index);
    // The places in the frame `index` kept, up to `before` instructions, where
    // a breakpoint or a watch would have stopped the CPU.
    std::vector<std::pair<int64_t, StopEvent>> hitsIn(size_t index, int64_t before);
    int64_t placesIn(const KeptFrame& kept) const;
    void writeTraceLine(uint16_t pc);
    // The watched accesses of the instruction that just ran: the first whose
    // watch has no condition or one that holds, or none. Clears them.
    std::optional<WatchHit> takeWatchHit(std::string* conditionError);
    // The first breakpoint at `pc` without a condition or with one that holds.
    const Breakpoint* breakpointHit(uint16_t pc, std::string* conditionError) const;
    void tellMessage(uint16_t pc);
    // The bytes the instruction at `pc` takes, from a cache that writes to
    // them clear.
    int instructionLength(uint16_t pc);
    // How the frame before ended: its interrupt taken or not.
    void tellInterruptAtEnd();
    void countWatch(const Watchpoint& watchpoint, int by);
    void compact() const;

    CpuDriver& driver_;
    const uint8_t* memory_;
    const SymbolTable* symbols_;
    CpuDebugHooks hooks_{};
    StopHandler handler_;
    bool attached_ = false;
    bool detachAfterSlice_ = false;

    // By id, as added; a removed one stays, its id negated, until compact().
    mutable std::vector<Breakpoint> breakpoints_;
    mutable std::vector<Watchpoint> watchpoints_;
    mutable size_t removed_ = 0;
    // How many breakpoints and watches cover each address and port.
    std::vector<uint32_t> breakAt_;        // 65536
    std::vector<uint32_t> watchedMemory_;  // 65536
    std::vector<uint32_t> watchedPorts_;   // 256
    // The memory as it was at the last stop, kept up to date by the watched
    // writes since: what a write that changes a byte is told by.
    std::vector<uint8_t> before_;
    int nextId_ = 1;

    enum class Mode { Free, Step, RunTo, Frames, Until, Replay, Record };
    Mode mode_ = Mode::Frames;
    int stepsLeft_ = 0;
    uint16_t runTo_ = 0;
    int framesLeft_ = 1;
    std::function<bool(uint16_t)> stopBefore_;
    std::optional<uint16_t> resumeAt_;  // where the CPU stopped, until it goes on from there
    uint16_t currentInstruction_ = 0;
    struct PendingWatch {
        WatchHit hit;
        std::shared_ptr<const Condition> condition;
    };
    std::vector<PendingWatch> watchHits_;  // this instruction's, up to one without a condition
    static constexpr size_t kMostWatchHits = 32;
    bool softBreaks_ = false;
    std::function<void(const ProgramMessage&)> messageHandler_;
    std::deque<ProgramMessage> messages_;
    uint64_t messagesTold_ = 0;
    std::optional<StopEvent> pendingStop_;
    int64_t frame_ = -1;
    int32_t budget_ = 0;
    int64_t count_ = 0;     // instructions run since the frame's start
    int64_t replayTo_ = 0;  // Replay and Record: where the run stops
    std::optional<StopEvent> replayEvent_;
    std::vector<std::pair<int64_t, StopEvent>> recorded_;
    std::optional<BackTarget> backTo_;
    std::optional<StopEvent> lastStop_;
    int64_t framesBack_ = 0;
    SaveState saveState_;
    LoadState loadState_;
    size_t keptFrames_ = kKeptFrames;
    std::deque<KeptFrame> kept_;
    std::unique_ptr<rewinding::FrameCodec> codec_;
    std::vector<uint8_t> unpacked_;
    std::unique_ptr<files::ReplacingFile> trace_;
    std::unique_ptr<Profiler> profiler_;
    std::unique_ptr<Coverage> coverage_;
    std::string traceFailure_;
    std::function<void()> showLoaded_;

    FrameEvents events_;
    MemoryTouches touches_;
    std::vector<uint8_t> lengths_;  // 65536; 0: not known
    int32_t instructionCycle_ = 0;  // where in its frame the instruction running began
    // The end of the last slice: where the CPU was, and whether the frame
    // interrupt was latched to come after it.
    bool sliceEnded_ = false;
    bool latchedAtEnd_ = false;
    uint16_t pcAtEnd_ = 0;
    uint16_t spAtEnd_ = 0;
    int32_t cycleAtEnd_ = 0;
};
