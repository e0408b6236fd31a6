#include "debugger/debugger.h"

#include <algorithm>
#include <cstdio>

#include "board/cpu_driver.h"
#include "cpu/cpu.h"
#include "debugger/disassembler.h"

Debugger::Debugger(CpuDriver& driver, const uint8_t* memory, const SymbolTable* symbols)
    : driver_(driver),
      memory_(memory),
      symbols_(symbols),
      breakAt_(65536, 0),
      watchedMemory_(65536, 0),
      watchedPorts_(256, 0),
      before_(memory, memory + 65536) {
    hooks_.beforeInstruction = &Debugger::beforeInstructionEntry;
    hooks_.access = &Debugger::accessEntry;
    hooks_.user = this;
}

Debugger::~Debugger() {
    if (attached_) {
        driver_.setSliceRunner(nullptr, nullptr);
        cpuSetDebugHooks(nullptr);
    }
}

void Debugger::attach(StopHandler handler, int64_t firstFrame) {
    handler_ = std::move(handler);
    frame_ = firstFrame - 1;  // counted up as the next slice starts
    attached_ = true;
    detachAfterSlice_ = false;
    resumeFrames(1);
    cpuSetDebugHooks(&hooks_);
    driver_.setSliceRunner(&Debugger::runSliceEntry, this);
}

void Debugger::detach() {
    clearAll();
    stopTrace();
    resumeFree();
    detachAfterSlice_ = true;
}

int Debugger::addBreakpoint(uint16_t address) {
    breakpoints_.push_back({nextId_, address});
    breakAt_[address] = 1;
    return nextId_++;
}

int Debugger::addWatchpoint(Watchpoint watchpoint) {
    watchpoint.id = nextId_++;
    std::vector<uint8_t>& flags = watchpoint.port ? watchedPorts_ : watchedMemory_;
    const unsigned high = watchpoint.port ? std::min<unsigned>(watchpoint.high, 255) : watchpoint.high;
    for (unsigned a = watchpoint.low; a <= high; ++a) flags[a] = 1;
    watchpoints_.push_back(watchpoint);
    return watchpoint.id;
}

bool Debugger::remove(int id) {
    const auto b = std::find_if(breakpoints_.begin(), breakpoints_.end(), [id](auto& x) { return x.id == id; });
    const auto w = std::find_if(watchpoints_.begin(), watchpoints_.end(), [id](auto& x) { return x.id == id; });
    if (b != breakpoints_.end()) breakpoints_.erase(b);
    else if (w != watchpoints_.end()) watchpoints_.erase(w);
    else return false;
    // The flags are derived again from what is left.
    std::fill(breakAt_.begin(), breakAt_.end(), 0);
    std::fill(watchedMemory_.begin(), watchedMemory_.end(), 0);
    std::fill(watchedPorts_.begin(), watchedPorts_.end(), 0);
    for (const Breakpoint& x : breakpoints_) breakAt_[x.address] = 1;
    for (const Watchpoint& x : watchpoints_) {
        std::vector<uint8_t>& flags = x.port ? watchedPorts_ : watchedMemory_;
        const unsigned high = x.port ? std::min<unsigned>(x.high, 255) : x.high;
        for (unsigned a = x.low; a <= high; ++a) flags[a] = 1;
    }
    return true;
}

void Debugger::clearAll() {
    breakpoints_.clear();
    watchpoints_.clear();
    std::fill(breakAt_.begin(), breakAt_.end(), 0);
    std::fill(watchedMemory_.begin(), watchedMemory_.end(), 0);
    std::fill(watchedPorts_.begin(), watchedPorts_.end(), 0);
}

void Debugger::resumeFree() { mode_ = Mode::Free; }

void Debugger::resumeStep(int count) {
    mode_ = Mode::Step;
    stepsLeft_ = std::max(count, 1);
}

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

void Debugger::resumeFrames(int count) {
    mode_ = Mode::Frames;
    framesLeft_ = std::max(count, 1);
}

bool Debugger::startTrace(const std::string& path, std::string* error) {
    stopTrace();
    trace_.open(path, std::ios::out | std::ios::trunc);
    if (!trace_) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

void Debugger::stopTrace() {
    if (trace_.is_open()) trace_.close();
}

uint16_t Debugger::pc() const {
    CpuState state;
    cpuGetState(&state);
    return state.pc;
}

uint32_t Debugger::runSliceEntry(int32_t budget, void* self) { return static_cast<Debugger*>(self)->runSlice(budget); }

bool Debugger::beforeInstructionEntry(uint16_t pc, void* self) {
    return static_cast<Debugger*>(self)->beforeInstruction(pc);
}

void Debugger::accessEntry(CpuAccess kind, uint16_t address, uint8_t value, void* self) {
    static_cast<Debugger*>(self)->access(kind, address, value);
}

uint32_t Debugger::runSlice(int32_t budget) {
    ++frame_;
    if (mode_ == Mode::Frames && --framesLeft_ <= 0) {
        stop({StopReason::FrameStart, pc(), frame_, {}, {}});
        before_.assign(memory_, memory_ + 65536);
        resumeAt_ = pc();
    }
    uint32_t result = cpuRunDebugged(budget);
    while (result == kCpuRunStopped) {
        // The CPU is out of its run, before the instruction at PC; the slice
        // goes on where it stopped with the budget it had left.
        stop(*pendingStop_);
        before_.assign(memory_, memory_ + 65536);
        resumeAt_ = pendingStop_->pc;
        pendingStop_.reset();
        result = cpuRunDebugged(cpuCyclesRemaining());
    }
    if (detachAfterSlice_) {
        attached_ = false;
        detachAfterSlice_ = false;
        cpuSetDebugHooks(nullptr);
        driver_.setSliceRunner(nullptr, nullptr);
    }
    return result;
}

bool Debugger::beforeInstruction(uint16_t pc) {
    // The instruction the CPU stopped before runs without a second stop there.
    const bool first = resumeAt_ == pc;
    resumeAt_.reset();
    currentInstruction_ = pc;
    std::optional<StopEvent> event;
    if (pendingWatch_) {
        event = StopEvent{StopReason::Watchpoint, pc, frame_, {}, pendingWatch_};
        pendingWatch_.reset();
    } else if (breakAt_[pc] != 0 && !first) {
        const auto b = std::find_if(breakpoints_.begin(), breakpoints_.end(), [pc](auto& x) { return x.address == pc; });
        event = StopEvent{StopReason::Breakpoint, pc, frame_, b->id, {}};
    } else if (mode_ == Mode::Step && !first && --stepsLeft_ <= 0) {
        event = StopEvent{StopReason::Step, pc, frame_, {}, {}};
    } else if (mode_ == Mode::RunTo && pc == runTo_ && !first) {
        event = StopEvent{StopReason::RunTo, pc, frame_, {}, {}};
    }
    if (event) {
        pendingStop_ = event;
        return true;  // traced when the run goes on from here
    }
    if (trace_.is_open()) writeTraceLine(pc);
    return false;
}

void Debugger::access(CpuAccess kind, uint16_t address, uint8_t value) {
    const bool port = kind == CpuAccess::PortRead || kind == CpuAccess::PortWrite;
    if ((port ? watchedPorts_[address & 0xFF] : watchedMemory_[address]) == 0) return;
    const bool write = kind == CpuAccess::MemoryWrite || kind == CpuAccess::PortWrite;
    const bool changed = kind == CpuAccess::MemoryWrite && before_[address] != value;
    if (kind == CpuAccess::MemoryWrite) before_[address] = value;
    for (const Watchpoint& w : watchpoints_) {
        if (w.port != port || address < w.low || address > w.high) continue;
        if (!(write ? w.writes : w.reads)) continue;
        if (w.changesOnly && !changed) continue;
        if (w.value && *w.value != value) continue;
        if (!pendingWatch_) pendingWatch_ = WatchHit{w.id, kind, address, value, currentInstruction_};
        return;
    }
}

void Debugger::stop(StopEvent event) {
    resumeFree();
    if (handler_) handler_(event);
}

void Debugger::writeTraceLine(uint16_t pc) {
    CpuState s;
    cpuGetState(&s);
    const DisassembledInstruction in = disassemble(memory_, pc, symbols_);
    char line[160];
    std::snprintf(line, sizeof line,
                  "%lld %04X %-24s AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X\n",
                  static_cast<long long>(frame_), pc, in.text.c_str(), s.af, s.bc, s.de, s.hl, s.ix, s.iy, s.sp);
    trace_ << line;
}
