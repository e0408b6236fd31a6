// The board's latches outside the address space: the frame-interrupt latch
// and the interrupt vector byte, held in the bus handlers' process-wide
// variables. (The sprite and voice records are taken afresh from memory at
// the end of every CPU slice, so they are not part of a state.)
#include "board/bus_handlers.h"
#include "state/field_section.h"

namespace state {

namespace {

struct BoardFields {
    static constexpr char kTag[5] = "BORD";

    struct Record {
        uint8_t latch = 0;
        uint8_t vector = 0;
    };

    static Record capture(const Machine&) { return {frameInterruptLatch, interruptVector}; }

    template <class Archive>
    static void visit(Archive& archive, Record& record) {
        archive.u8(record.latch);
        archive.u8(record.vector);
    }

    static void apply(Machine&, const Record& record) {
        frameInterruptLatch = record.latch;
        interruptVector = record.vector;
    }
};

}  // namespace

std::unique_ptr<StateSection> makeBoardSection() { return std::make_unique<FieldSection<BoardFields>>(); }

}  // namespace state
