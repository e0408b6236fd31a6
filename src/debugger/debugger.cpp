/*
 * Runs the CPU slice by slice, one slice to a frame, with hooks called before each instruction and
 * on memory and port accesses. The access hook queues watch hits, and the next instruction hook
 * turns them, or a breakpoint, soft break or finished step, into a pending stop that takes the CPU
 * out of its run. runSlice then has the stop handled and runs on in the mode chosen meanwhile.
 * Breakpoints and watchpoints share one sequence of ids and are mirrored in counters by address,
 * so a list and its counters must change together.
 */
#include "debugger/debugger.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "board/bus_handlers.h"
#include "board/cpu_driver.h"
#include "cpu/cpu.h"
#include "debugger/condition.h"
#include "debugger/coverage.h"
#include "debugger/disassembler.h"
#include "debugger/debug_numbers.h"
#include "debugger/profiler.h"
#include "files/file_identity.h"
#include "rewind/frame_codec.h"

// The memory must hold 65536 readable bytes, all copied here into before_. The hooks are only
// filled in; nothing is called until attach installs them.
Debugger::Debugger(CpuDriver& driver, const uint8_t* memory, const SymbolTable* symbols)
    : driver_(driver),
      memory_(memory),
      symbols_(symbols),
      breakAt_(65536, 0),
      watchedMemory_(65536, 0),
      watchedPorts_(256, 0),
      before_(memory, memory + 65536),
      lengths_(65536, 0) {
    hooks_.beforeInstruction = &Debugger::beforeInstructionEntry;
    hooks_.access = &Debugger::accessEntry;
    hooks_.user = this;
}

// The driver and the CPU hold pointers to this object, so they must let go of it before it dies.
Debugger::~Debugger() {
    if (attached_) {
        driver_.setSliceRunner(nullptr, nullptr);
        cpuSetDebugHooks(nullptr);
    }
}

// Starts a session that stops at the start of firstFrame: the first slice counts frame_ up to it
// and brings the one frame asked for below down to zero.
void Debugger::attach(StopHandler handler, int64_t firstFrame) {
    handler_ = std::move(handler);
    frame_ = firstFrame - 1;  // counted up as the next slice starts
    // States kept before a stretch run without the debugger are no start
    // to go back to: the frames after them were not kept.
    if (!kept_.empty() && kept_.back().frame != frame_) kept_.clear();
    attached_ = true;
    detachAfterSlice_ = false;
    events_.clear();
    touches_.clear();
    // A slice end noted in an earlier session must not be compared with the CPU as it is now.
    sliceEnded_ = false;
    instructionCycle_ = 0;
    resumeFrames(1);
    cpuSetDebugHooks(&hooks_);
    driver_.setSliceRunner(&Debugger::runSliceEntry, this);
}

// The hooks stay in until the slice under way has ended, since this can be called from the stop
// handler in the middle of runSlice. With no stops left and the mode free, the rest of the slice
// runs through.
void Debugger::detach() {
    clearAll();
    std::string error;
    if (!stopTrace(&error)) traceFailure_ = error;
    resumeFree();
    detachAfterSlice_ = true;
}

namespace {

// The position of `id` in a list ordered by id, removed ones (negated ids) included.
template <typename List>
auto findById(List& list, int id) {
    // Removal negates an id but leaves the element in place, so the list stays sorted by absolute
    // value. Among 1, -2 and 5, a search for 2 lands on -2, which is not equal to 2, and finds
    // nothing.
    const auto at = std::lower_bound(list.begin(), list.end(), id,
                                     [](const auto& x, int wanted) { return std::abs(x.id) < wanted; });
    return at != list.end() && at->id == id ? at : list.end();
}

}  // namespace

int Debugger::addBreakpoint(uint16_t address, BreakpointPlace place, std::shared_ptr<const Condition> condition) {
    breakpoints_.push_back({nextId_, address, std::move(place), std::move(condition)});
    // beforeInstruction looks at this count before it searches the list, so a breakpoint that is
    // not counted would be passed by.
    ++breakAt_[address];
    return nextId_++;
}

int Debugger::addWatchpoint(Watchpoint watchpoint) {
    watchpoint.id = nextId_++;
    countWatch(watchpoint, 1);
    watchpoints_.push_back(watchpoint);
    return watchpoint.id;
}

// The loop variable is wider than an address: a 16-bit one would wrap at 0xFFFF and never pass the
// end of a range reaching it. Adding -1 as an unsigned number wraps round and takes one away.
void Debugger::countWatch(const Watchpoint& watchpoint, int by) {
    std::vector<uint32_t>& counts = watchpoint.port ? watchedPorts_ : watchedMemory_;
    const unsigned high = watchpoint.port ? std::min<unsigned>(watchpoint.high, 255) : watchpoint.high;
    for (unsigned a = watchpoint.low; a <= high; ++a) counts[a] += static_cast<uint32_t>(by);
}

// Ids start above zero for a caller, so a negated id cannot be used to reach a removed entry. The
// counters drop at once, even though the entry may stay in its list for a while.
bool Debugger::remove(int id) {
    if (id <= 0) return false;
    if (const auto b = findById(breakpoints_, id); b != breakpoints_.end()) {
        --breakAt_[b->address];
        b->id = -id;
    } else if (const auto w = findById(watchpoints_, id); w != watchpoints_.end()) {
        countWatch(*w, -1);
        w->id = -id;
    } else {
        return false;
    }
    // The marks go once they outnumber what is left: each removal pays for
    // its own share of the sweep.
    if (++removed_ > (breakpoints_.size() + watchpoints_.size()) / 2) compact();
    return true;
}

// Erasing shifts the elements, so pointers and iterators into either list do not outlast this
// call.
void Debugger::compact() const {
    if (removed_ == 0) return;
    breakpoints_.erase(std::remove_if(breakpoints_.begin(), breakpoints_.end(), [](auto& x) { return x.id < 0; }),
                       breakpoints_.end());
    watchpoints_.erase(std::remove_if(watchpoints_.begin(), watchpoints_.end(), [](auto& x) { return x.id < 0; }),
                       watchpoints_.end());
    removed_ = 0;
}

// Swept first, so that callers never see an entry with a negative id.
const std::vector<Breakpoint>& Debugger::breakpoints() const {
    compact();
    return breakpoints_;
}

const std::vector<Watchpoint>& Debugger::watchpoints() const {
    compact();
    return watchpoints_;
}

// nextId_ goes on counting, so the ids of cleared entries are not given out again.
void Debugger::clearAll() {
    breakpoints_.clear();
    watchpoints_.clear();
    removed_ = 0;
    std::fill(breakAt_.begin(), breakAt_.end(), 0);
    std::fill(watchedMemory_.begin(), watchedMemory_.end(), 0);
    std::fill(watchedPorts_.begin(), watchedPorts_.end(), 0);
}

// Asks each breakpoint that has a place function where it belongs now and moves its count along
// with it. Those without one stay at their address.
std::vector<BreakpointMove> Debugger::relocateBreakpoints() {
    compact();
    std::vector<BreakpointMove> moves;
    for (Breakpoint& b : breakpoints_) {
        if (!b.place) continue;
        const std::optional<uint16_t> now = b.place();
        // An empty result compares unequal to any address, so a vanished place goes on to the
        // removal below.
        if (now == b.address) continue;
        moves.push_back({b.id, b.address, now});
        --breakAt_[b.address];
        if (now) {
            b.address = *now;
            ++breakAt_[b.address];
        } else {
            // Only marked here, because erasing would upset the loop over the same list; the
            // compact after the loop does it.
            b.id = -b.id;
            ++removed_;
        }
    }
    compact();
    return moves;
}

void Debugger::resumeFree() { mode_ = Mode::Free; }

void Debugger::resumeStep(int count) {
    mode_ = Mode::Step;
    // A count of zero or less still runs one instruction.
    stepsLeft_ = std::max(count, 1);
}

// A three-byte call at 0x0150 runs on to 0x0153; anything else is a single step. Breakpoints and
// watchpoints met inside the called code still stop the CPU.
void Debugger::resumeStepOver() {
    const DisassembledInstruction here = disassemble(memory_, pc());
    if (!here.isCall) {
        resumeStep(1);
        return;
    }
    resumeRunTo(static_cast<uint16_t>(here.address + here.length));
}

void Debugger::resumeRunTo(uint16_t address) {
    mode_ = Mode::RunTo;
    runTo_ = address;
}

// The function is also called for the instruction the run starts from, with its answer ignored, so
// it may keep track of where it began.
void Debugger::resumeUntil(std::function<bool(uint16_t pc)> stopBefore) {
    mode_ = Mode::Until;
    stopBefore_ = std::move(stopBefore);
}

// Frames are counted down as each slice starts, so a count of 1 stops at the start of the next
// one.
void Debugger::resumeFrames(int count) {
    mode_ = Mode::Frames;
    framesLeft_ = std::max(count, 1);
}

bool Debugger::startTrace(const std::string& path, std::string* error) {
    // A trace already under way goes on when the new one cannot start; on
    // the same file it ends first, its temporary out of the way.
    std::string failure;
    if (tracing() && files::sameFile(trace_->target(), path) && !stopTrace(&failure)) traceFailure_ = failure;
    auto next = std::make_unique<files::ReplacingFile>();
    if (!next->open(path, error)) return false;
    // A failure to finish the old trace does not keep the new one from starting; it is held for
    // takeTraceFailure.
    if (!stopTrace(&failure)) traceFailure_ = failure;
    trace_ = std::move(next);
    return true;
}

// Stopping when no trace runs is a success. The trace is over after this call even when the commit
// fails.
bool Debugger::stopTrace(std::string* error) {
    if (!tracing()) return true;
    const bool written = trace_->commit(error);
    trace_.reset();
    return written;
}

// Hands the failure over once; a second call gives nothing until another one occurs.
std::optional<std::string> Debugger::takeTraceFailure() {
    if (traceFailure_.empty()) return std::nullopt;
    std::string failure = std::move(traceFailure_);
    // A moved-from string may hold anything, so it is emptied explicitly for the test above to
    // work next time.
    traceFailure_.clear();
    return failure;
}

uint16_t Debugger::pc() const {
    CpuState state;
    cpuGetState(&state);
    return state.pc;
}

// A null profiler turns profiling off. A new one starts from the CPU's present place and cycle
// count, so time already spent is not charged to it.
void Debugger::keepProfile(std::unique_ptr<Profiler> profiler) {
    profiler_ = std::move(profiler);
    if (!profiler_) return;
    CpuState s;
    cpuGetState(&s);
    profiler_->start(s.pc, cpuElapsedCycles(0));
}

void Debugger::keepCoverage(std::unique_ptr<Coverage> coverage) { coverage_ = std::move(coverage); }

uint32_t Debugger::runSliceEntry(int32_t budget, void* self) { return static_cast<Debugger*>(self)->runSlice(budget); }

bool Debugger::beforeInstructionEntry(uint16_t pc, void* self) {
    return static_cast<Debugger*>(self)->beforeInstruction(pc);
}

void Debugger::accessEntry(CpuAccess kind, uint16_t address, uint8_t value, void* self) {
    static_cast<Debugger*>(self)->access(kind, address, value);
}

// Between two slices only the frame interrupt moves the CPU: when it was
// latched, a CPU that is elsewhere now took it.
void Debugger::tellInterruptAtEnd() {
    // The exchange makes sure the end of a slice is told at most once.
    if (!std::exchange(sliceEnded_, false) || !latchedAtEnd_) return;
    CpuState s;
    cpuGetState(&s);
    // SP is compared as well because taking an interrupt pushes the return address: it shows even
    // if PC happens to be the same.
    const bool taken = s.pc != pcAtEnd_ || s.sp != spAtEnd_;
    events_.interruptAtEnd(taken, s.pc, pcAtEnd_, cycleAtEnd_);
}

// Zero stands for "not decoded yet". The access hook sets entries back to it when their bytes may
// have changed.
int Debugger::instructionLength(uint16_t pc) {
    if (lengths_[pc] == 0) lengths_[pc] = disassemble(memory_, pc).length;
    return lengths_[pc];
}

// Runs one frame's budget of cycles, stops included, and returns the CPU's last result. It also
// notes how the slice ended, which the next call needs to tell whether the interrupt was taken.
uint32_t Debugger::runSlice(int32_t budget) {
    ++frame_;
    budget_ = budget;
    instructionCycle_ = 0;
    // Told before the new frame is announced, since it belongs to the one that just ended.
    tellInterruptAtEnd();
    events_.frameStarts(frame_);
    keepFrameStart();
    if (mode_ == Mode::Frames && --framesLeft_ <= 0) handleStop({StopReason::FrameStart, pc(), frame_, {}, {}});
    CpuState s;
    if (profiler_ != nullptr) {
        cpuGetState(&s);
        profiler_->sliceStarts(s.pc, s.sp, cpuElapsedCycles(0));
    }
    uint32_t result = cpuRunDebugged(budget);
    while (result == kCpuRunStopped) {
        // The CPU is out of its run, before the instruction at PC; the slice
        // goes on where it stopped with the budget it had left, or from the
        // start of a frame gone back to with the whole of it.
        const StopEvent event = *pendingStop_;
        // Emptied before the CPU runs on, so that what is found here next belongs to a new stop.
        pendingStop_.reset();
        result = cpuRunDebugged(handleStop(event) ? budget_ : cpuCyclesRemaining());
    }
    if (!kept_.empty()) kept_.back().instructions = count_;
    cpuGetState(&s);
    if (profiler_ != nullptr) profiler_->sliceEnds(s.pc, s.sp, cpuElapsedCycles(0));
    sliceEnded_ = true;
    // Kept for tellInterruptAtEnd, which compares them with the CPU's state when the next slice
    // starts.
    latchedAtEnd_ = frameInterruptLatch != 0;
    pcAtEnd_ = s.pc;
    spAtEnd_ = s.sp;
    cycleAtEnd_ = budget_;  // the interrupt comes once the frame's time is up, a halted CPU's too
    // A detach asked for during the slice takes effect only here, where the CPU is out of its run
    // and the hooks can go.
    if (detachAfterSlice_) {
        attached_ = false;
        detachAfterSlice_ = false;
        cpuSetDebugHooks(nullptr);
        driver_.setSliceRunner(nullptr, nullptr);
    }
    return result;
}

namespace {

constexpr uint8_t kSoftBreak = 0x40;      // ld b,b
constexpr uint8_t kMessageMark = 0x52;    // ld d,d
constexpr uint8_t kJumpRelative = 0x18;   // jr

}  // namespace

// True takes the CPU out of its run before the instruction at pc. Such an instruction is not yet
// counted, traced or profiled; that happens when the hook is called for it again on resuming.
bool Debugger::beforeInstruction(uint16_t pc) {
    // The instruction the CPU stopped before runs without a second stop there.
    const bool first = resumeAt_ == pc;
    // The exemption serves once, so a loop that comes back to the same address stops there again.
    resumeAt_.reset();
    currentInstruction_ = pc;
    // Cycles into the frame: a budget of 1000 with 900 remaining gives 100.
    instructionCycle_ = budget_ - cpuCyclesRemaining();
    if (mode_ == Mode::Replay || mode_ == Mode::Record) return beforeInstructionAgain(pc);
    // Running free, the common case, is a few tests; the rest is out of line.
    const bool looks = !watchHits_.empty() || mode_ != Mode::Free ||
                       (!first && (breakAt_[pc] != 0 || (softBreaks_ && memory_[pc] == kSoftBreak)));
    if (looks && stopsBefore(pc, first)) return true;  // traced when the run goes on from here
    ++count_;
    touches_.ran(pc, instructionLength(pc), frame_);
    if (memory_[pc] == kMessageMark) tellMessage(pc);
    if (trace_) writeTraceLine(pc);
    if (coverage_ != nullptr) coverage_->ran(pc);
    if (profiler_ != nullptr) {
        CpuState s;
        cpuGetState(&s);
        profiler_->instruction(pc, s.sp, cpuElapsedCycles(0));
    }
    return false;
}

// Settles which reason wins when several apply: a watch hit, then a breakpoint, a soft break, and
// last the mode's own goal. A watch hit belongs to the instruction just finished, so it counts
// even at the place resumed from.
bool Debugger::stopsBefore(uint16_t pc, bool first) {
    std::string conditionError;
    std::optional<StopEvent> event;
    if (!watchHits_.empty())
        if (const auto hit = takeWatchHit(&conditionError))
            event = StopEvent{StopReason::Watchpoint, pc, frame_, {}, hit, conditionError};
    if (!event && !first) {
        // A breakpoint whose condition does not hold gives null here, and the tests below still
        // get their turn at this address.
        if (const Breakpoint* b = breakAt_[pc] != 0 ? breakpointHit(pc, &conditionError) : nullptr) {
            event = StopEvent{StopReason::Breakpoint, pc, frame_, b->id, {}, conditionError};
        } else if (softBreaks_ && memory_[pc] == kSoftBreak) {
            // The CPU stops before the ld b,b has run, as it does at a breakpoint.
            event = StopEvent{StopReason::SoftBreak, pc, frame_, {}, {}};
        } else if (mode_ == Mode::Step && --stepsLeft_ <= 0) {
            // For a count of 2 from a stop at A, A is the first and not counted, B brings the
            // count to 1 and C to 0. The stop comes before C, with A and B run.
            event = StopEvent{StopReason::Step, pc, frame_, {}, {}};
        } else if (mode_ == Mode::RunTo && pc == runTo_) {
            event = StopEvent{StopReason::RunTo, pc, frame_, {}, {}};
        } else if (mode_ == Mode::Until && stopBefore_(pc)) {
            event = StopEvent{StopReason::Step, pc, frame_, {}, {}};
        }
    } else if (!event && mode_ == Mode::Until) {
        stopBefore_(pc);  // told of the instruction it starts from, never stopping there
    }
    if (!event) return false;
    pendingStop_ = std::move(event);
    return true;
}

// Places are found by count_, the number of instructions run, since the same pc can come up many
// times.
bool Debugger::beforeInstructionAgain(uint16_t pc) {
    // Run again to a place gone back to: the stops on the way are noted
    // (Record), never made, and nothing is traced, counted or told twice.
    if (count_ == replayTo_) {
        // Replay can show the stop that was found there earlier; its pc and frame are then set to
        // the present ones.
        StopEvent event = mode_ == Mode::Replay && replayEvent_ ? *replayEvent_
                                                                : StopEvent{StopReason::Step, pc, frame_, {}, {}};
        event.pc = pc;
        event.frame = frame_;
        pendingStop_ = event;
        return true;
    }
    if (mode_ == Mode::Record) {
        std::string conditionError;
        if (const auto hit = takeWatchHit(&conditionError)) {
            // Stored with the count, so that a later replay can be sent to exactly this
            // instruction.
            recorded_.emplace_back(count_, StopEvent{StopReason::Watchpoint, pc, frame_, {}, hit, conditionError});
        } else if (breakAt_[pc] != 0) {
            if (const Breakpoint* b = breakpointHit(pc, &conditionError))
                recorded_.emplace_back(count_, StopEvent{StopReason::Breakpoint, pc, frame_, b->id, {}, conditionError});
        } else if (softBreaks_ && memory_[pc] == kSoftBreak) {
            recorded_.emplace_back(count_, StopEvent{StopReason::SoftBreak, pc, frame_, {}, {}});
        }
    }
    watchHits_.clear();
    ++count_;
    // Only Replay notes the execution; the access hook likewise leaves touches_ alone while
    // recording.
    if (mode_ == Mode::Replay) touches_.ran(pc, instructionLength(pc), frame_);
    return false;
}

// Gives the first queued hit that has no condition or whose condition holds, and empties the queue
// either way. Conditions see the registers as the accessing instruction left them, because this
// runs before the next one.
std::optional<WatchHit> Debugger::takeWatchHit(std::string* conditionError) {
    std::optional<WatchHit> found;
    CpuState s;
    bool read = false;
    for (const PendingWatch& pending : watchHits_) {
        if (pending.condition) {
            // The state is fetched at most once, and only if a condition needs it.
            if (!read) cpuGetState(&s);
            read = true;
            if (!pending.condition->holds(s, memory_, conditionError)) continue;
        }
        found = pending.hit;
        break;
    }
    watchHits_.clear();
    return found;
}

// The list is in id order, so among several breakpoints at one address the oldest that holds is
// reported. The pointer is good only until the list changes.
const Breakpoint* Debugger::breakpointHit(uint16_t pc, std::string* conditionError) const {
    CpuState s;
    bool read = false;
    for (const Breakpoint& b : breakpoints_) {
        if (b.id < 0 || b.address != pc) continue;
        if (!b.condition) return &b;
        if (!read) cpuGetState(&s);
        read = true;
        if (b.condition->holds(s, memory_, conditionError)) return &b;
    }
    return nullptr;
}

void Debugger::tellMessage(uint16_t pc) {
    // ld d,d; jr N; then N bytes: the text and its zero, the zero the last of them.
    const auto at = [this, pc](unsigned offset) { return memory_[static_cast<uint16_t>(pc + offset)]; };
    const unsigned skipped = at(2);
    // For "Hi" the bytes after the mark are 18 03 48 69 00: skipped is 3, the zero lies at offset
    // 5, and the loop reads offsets 3 and 4. The limit has one added for that zero. Code that
    // merely contains ld d,d fails one of these tests and is left alone.
    if (at(1) != kJumpRelative || skipped == 0 || skipped > kLongestMessage + 1 || at(2 + skipped) != 0) return;
    std::string text;
    for (unsigned i = 3; i < 2 + skipped; ++i) {
        const uint8_t c = at(i);
        if (c == 0) return;  // the zero must end the bytes the jr skips
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            // Other bytes are spelled out, a line feed as \x0A, so a message stays on one line.
            text += "\\x" + hexText(c, 2);
        }
    }
    ProgramMessage message{frame_, pc, std::move(text)};
    ++messagesTold_;
    // The handler sees the message before it is moved into the list.
    if (messageHandler_) messageHandler_(message);
    // Only the latest kKeptMessages stay, while messagesTold_ goes on counting them all.
    if (messages_.size() == kKeptMessages) messages_.pop_front();
    messages_.push_back(std::move(message));
}

// A Z80 instruction has at most four bytes, so a write at 0x8003 can change one that starts
// anywhere from 0x8000 on; the decoded lengths of all four places are dropped.
void Debugger::access(CpuAccess kind, uint16_t address, uint8_t value) {
    // Code written over is decoded again.
    if (kind == CpuAccess::MemoryWrite)
        for (int k = 0; k < 4; ++k) lengths_[static_cast<uint16_t>(address - k)] = 0;
    // Searching the frames kept for hits runs them again: nothing is seen twice.
    if (mode_ != Mode::Record) {
        if (kind == CpuAccess::MemoryRead) {
            touches_.read(address, frame_);
        } else if (kind == CpuAccess::MemoryWrite) {
            touches_.write(address, frame_);
            if (const auto bus = busEventKindOf(address))
                events_.add({*bus, BusEventAction::MemoryWrite, address, value, currentInstruction_, instructionCycle_});
        } else if (kind == CpuAccess::PortWrite && (address & 0xFF) == 0) {
            events_.add({BusEventKind::Interrupt, BusEventAction::PortWrite, 0, value, currentInstruction_,
                         instructionCycle_});
        }
    }
    const bool port = kind == CpuAccess::PortRead || kind == CpuAccess::PortWrite;
    if ((port ? watchedPorts_[address & 0xFF] : watchedMemory_[address]) == 0) return;
    const bool write = kind == CpuAccess::MemoryWrite || kind == CpuAccess::PortWrite;
    // Has to be worked out before the next line stores the new value, or nothing would count as a
    // change.
    const bool changed = kind == CpuAccess::MemoryWrite && before_[address] != value;
    if (kind == CpuAccess::MemoryWrite) before_[address] = value;
    for (const Watchpoint& w : watchpoints_) {
        if (w.id < 0 || w.port != port || address < w.low || address > w.high) continue;
        if (!(write ? w.writes : w.reads)) continue;
        if (w.changesOnly && !changed) continue;
        if (w.value && *w.value != value) continue;
        if (mode_ == Mode::Replay) return;
        // One without a condition stops the CPU whatever else is hit; those
        // with one wait for the instruction's end to be worked out.
        if (watchHits_.size() == kMostWatchHits || (!watchHits_.empty() && !watchHits_.back().condition)) return;
        // The hit carries its own share of the condition and the address of the instruction that
        // caused it, as both are needed only when the next one is about to run.
        watchHits_.push_back({WatchHit{w.id, kind, address, value, currentInstruction_}, w.condition});
        if (!w.condition) return;
    }
}

// The mode is set to free before the handler is called, so that a handler which picks none lets
// the CPU run. Doing it afterwards would undo the handler's choice.
void Debugger::stop(StopEvent event) {
    resumeFree();
    lastStop_ = event;
    if (handler_) handler_(event);
}

// Called before the instruction runs, so the registers on a line are those it starts with.
void Debugger::writeTraceLine(uint16_t pc) {
    CpuState s;
    cpuGetState(&s);
    const DisassembledInstruction in = disassemble(memory_, pc, symbols_);
    char line[160];
    std::snprintf(line, sizeof line,
                  "%lld %04X %-24s AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X\n",
                  static_cast<long long>(frame_), pc, in.text.c_str(), s.af, s.bc, s.de, s.hl, s.ix, s.iy, s.sp);
    std::string error;
    // A failed write ends the trace but not the run: the error waits for takeTraceFailure.
    if (trace_->write(line, std::strlen(line), &error)) return;
    trace_.reset();  // the temporary goes, the file stays as it was
    traceFailure_ = error + "; the trace stopped there";
}
