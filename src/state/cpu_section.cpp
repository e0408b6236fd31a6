// The CPU: the register block of the core's state record, its spare word,
// and the two cycle counters. The record's host pointers (memory image and
// handler lists) are not saved: a load keeps those of the running machine.
#include <type_traits>

#include "cpu/cpu.h"
#include "state/field_section.h"

namespace state {

namespace {

// The record is packed, so a field of it is never bound by reference: each
// goes through a local of its own type, at the width of that type.
template <auto Field, class Archive>
void packedField(Archive& archive, CpuState& state) {
    auto value = state.*Field;
    using Type = decltype(value);
    if constexpr (std::is_same_v<Type, uint32_t>) archive.u32(value);
    else if constexpr (std::is_same_v<Type, uint16_t>) archive.u16(value);
    else {
        static_assert(std::is_same_v<Type, uint8_t>);
        archive.u8(value);
    }
    state.*Field = value;
}

template <auto... Fields, class Archive>
void packedFields(Archive& archive, CpuState& state) {
    (packedField<Fields>(archive, state), ...);
}

struct CpuFields {
    static constexpr char kTag[5] = "CPU ";

    struct Record {
        CpuState registers{};
        uint32_t elapsedCycles = 0;
        int32_t cyclesRemaining = 0;
    };

    static Record capture(const Machine&) {
        Record record;
        cpuGetState(&record.registers);
        record.elapsedCycles = cpuElapsedCycles(0);
        record.cyclesRemaining = cpuCyclesRemaining();
        return record;
    }

    // Any register values are ones the core can run from: nothing to check.
    template <class Archive>
    static void visit(Archive& archive, Record& record) {
        packedFields<&CpuState::interruptActive, &CpuState::interruptMode, &CpuState::interruptsEnabled,
                     &CpuState::halted, &CpuState::reserved, &CpuState::af, &CpuState::bc, &CpuState::de,
                     &CpuState::hl, &CpuState::afAlt, &CpuState::bcAlt, &CpuState::deAlt, &CpuState::hlAlt,
                     &CpuState::ix, &CpuState::iy, &CpuState::sp, &CpuState::pc, &CpuState::i, &CpuState::r,
                     &CpuState::nmiAddress, &CpuState::intAddress>(archive, record.registers);
        archive.u32(record.elapsedCycles);
        archive.i32(record.cyclesRemaining);
    }

    static void apply(Machine&, const Record& record) {
        cpuSetState(&record.registers);
        cpuSetCycleCounters(record.elapsedCycles, record.cyclesRemaining);
    }
};

}  // namespace

std::unique_ptr<StateSection> makeCpuSection() { return std::make_unique<FieldSection<CpuFields>>(); }

}  // namespace state
