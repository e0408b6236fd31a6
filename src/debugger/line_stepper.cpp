#include "debugger/line_stepper.h"

#include "cpu/cpu.h"

namespace {

bool isJumpThroughRegister(const DisassembledInstruction& in) { return in.text.rfind("jp (", 0) == 0; }

bool isReturnOrJumpThroughRegister(const DisassembledInstruction& in) {
    return in.text.rfind("ret", 0) == 0 || isJumpThroughRegister(in);
}

}  // namespace

LineStepper::LineStepper(const SourceMap& map, const uint8_t* memory, bool overCalls, uint16_t pc)
    : map_(&map), memory_(memory), overCalls_(overCalls), startLine_(map.lineAt(pc)), startFunction_(map.functionAt(pc)) {}

bool LineStepper::operator()(uint16_t pc) {
    CpuState state;
    cpuGetState(&state);
    const uint16_t sp = state.sp;
    bool returned = false;
    if (!frames_.empty()) {
        // Back at the return address with the stack where it was or above:
        // a function that takes its arguments off the stack itself returns
        // above it, a recursive call's own return below.
        if (pc != frames_.back().returnTo || sp < frames_.back().sp) return false;
        frames_.pop_back();
        returned = true;
    }
    if (!returned && previous_ && fromInterrupt(pc, sp)) {
        const uint16_t returnTo = static_cast<uint16_t>(memory_[sp] | memory_[static_cast<uint16_t>(sp + 1)] << 8);
        frames_.push_back({returnTo, static_cast<uint16_t>(sp + 2)});
        return false;
    }
    if ((returned || previous_) && shouldStop(pc, sp)) return true;
    const DisassembledInstruction here = disassemble(memory_, pc);
    if (here.isCall && (overCalls_ || !steppedInto(static_cast<uint16_t>(here.target)))) {
        frames_.push_back({static_cast<uint16_t>(pc + here.length), sp});
        previous_.reset();
        return false;
    }
    previous_ = here;
    previousSp_ = sp;
    return false;
}

bool LineStepper::steppedInto(uint16_t target) const {
    const SourceFunction* function = map_->functionAt(target);
    return function != nullptr && map_->lineAt(target).has_value();
}

bool LineStepper::fromInterrupt(uint16_t pc, uint16_t sp) const {
    // Anything but where the last instruction can lead means the CPU took an
    // interrupt before this one: it pushed the address it would have gone on at.
    const DisassembledInstruction& last = *previous_;
    if (pc == static_cast<uint16_t>(last.address + last.length) || pc == last.address) return false;
    if (last.target >= 0 && pc == last.target) return false;
    if (isReturnOrJumpThroughRegister(last)) return sp < previousSp_ || (last.text.rfind("ret", 0) == 0 && sp == previousSp_);
    return true;
}

bool LineStepper::shouldStop(uint16_t pc, uint16_t sp) const {
    const SourceFunction* function = map_->functionAt(pc);
    if (map_->isLineStart(pc)) {
        if (function != startFunction_)
            return function == nullptr || pc != function->start || map_->bodyStart(*function) == pc;
        return map_->lineAt(pc) != startLine_;
    }
    // Back in the caller, in the middle of its line: by a ret, or by the
    // jp (hl) of a function that took its arguments off the stack itself
    // (a jump through a register to a function's start is a call instead).
    const bool returned =
        previous_ && ((previous_->text.rfind("ret", 0) == 0 && sp > previousSp_) ||
                      (isJumpThroughRegister(*previous_) && (function == nullptr || pc != function->start)));
    return startFunction_ != nullptr && function != startFunction_ && returned;
}
