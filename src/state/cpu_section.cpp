// The CPU: the register block of the core's state record, its spare word,
// and the two cycle counters. The record's host pointers (memory image and
// handler lists) stay those of the running machine.
#include "cpu/core_state.h"
#include "cpu/cpu.h"
#include "state/state_section.h"

namespace state {

namespace {

struct CpuRecord {
    CpuState registers{};  // only the fields from `reserved` on are used
    uint32_t elapsedCycles = 0;
    int32_t cyclesRemaining = 0;
};

class CpuSection final : public StateSection {
public:
    const char* tag() const override { return "CPU "; }
    size_t size() const override { return 5 * 4 + 12 * 2 + 2 + 2 * 2 + 4 + 4; }

    void save(const Machine&, ByteWriter& out) const override {
        CpuState r{};
        cpuGetState(&r);
        out.u32(r.interruptActive);
        out.u32(r.interruptMode);
        out.u32(r.interruptsEnabled);
        out.u32(r.halted);
        out.u32(r.reserved);
        for (uint16_t pair : {r.af, r.bc, r.de, r.hl, r.afAlt, r.bcAlt, r.deAlt, r.hlAlt, r.ix, r.iy, r.sp, r.pc})
            out.u16(pair);
        out.u8(r.i);
        out.u8(r.r);
        out.u16(r.nmiAddress);
        out.u16(r.intAddress);
        out.u32(cpuElapsedCycles(0));
        out.i32(cpuCyclesRemaining());
    }

    bool decode(const Machine&, ByteReader& in, std::string*) override {
        CpuState& r = record_.registers;
        r.interruptActive = in.u32();
        r.interruptMode = in.u32();
        r.interruptsEnabled = in.u32();
        r.halted = in.u32();
        r.reserved = in.u32();
        for (uint16_t* pair : {&r.af, &r.bc, &r.de, &r.hl, &r.afAlt, &r.bcAlt, &r.deAlt, &r.hlAlt, &r.ix, &r.iy,
                               &r.sp, &r.pc})
            *pair = in.u16();
        r.i = in.u8();
        r.r = in.u8();
        r.nmiAddress = in.u16();
        r.intAddress = in.u16();
        record_.elapsedCycles = in.u32();
        record_.cyclesRemaining = in.i32();
        return in.ok();  // any register values are ones the core can run from
    }

    void apply(Machine&) const override {
        CpuState merged{};
        cpuGetState(&merged);  // keeps this machine's memory and handler lists
        const CpuState& r = record_.registers;
        merged.reserved = r.reserved;
        merged.interruptActive = r.interruptActive;
        merged.interruptMode = r.interruptMode;
        merged.interruptsEnabled = r.interruptsEnabled;
        merged.halted = r.halted;
        merged.af = r.af;
        merged.bc = r.bc;
        merged.de = r.de;
        merged.hl = r.hl;
        merged.afAlt = r.afAlt;
        merged.bcAlt = r.bcAlt;
        merged.deAlt = r.deAlt;
        merged.hlAlt = r.hlAlt;
        merged.ix = r.ix;
        merged.iy = r.iy;
        merged.sp = r.sp;
        merged.pc = r.pc;
        merged.nmiAddress = r.nmiAddress;
        merged.intAddress = r.intAddress;
        merged.i = r.i;
        merged.r = r.r;
        cpuSetState(&merged);
        // The core has no setter for its counters; they are its own process-wide state.
        cpu::elapsedCycles.store(record_.elapsedCycles);
        cpu::cyclesRemaining = record_.cyclesRemaining;
    }

private:
    CpuRecord record_;
};

}  // namespace

std::unique_ptr<StateSection> makeCpuSection() { return std::make_unique<CpuSection>(); }

}  // namespace state
