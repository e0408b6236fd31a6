// The board's latches outside the address space: the frame-interrupt latch
// and the interrupt vector byte, held in the bus handlers' process-wide
// variables. (The sprite and voice records are taken afresh from memory at
// the end of every CPU slice, so they are not part of a state.)
#include "board/bus_handlers.h"
#include "state/state_section.h"

namespace state {

namespace {

class BoardSection final : public StateSection {
public:
    const char* tag() const override { return "BORD"; }
    size_t size() const override { return 2; }

    void save(const Machine&, ByteWriter& out) const override {
        out.u8(frameInterruptLatch);
        out.u8(interruptVector);
    }

    bool decode(const Machine&, ByteReader& in, std::string*) override {
        latch_ = in.u8();
        vector_ = in.u8();
        return in.ok();
    }

    void apply(Machine&) const override {
        frameInterruptLatch = latch_;
        interruptVector = vector_;
    }

private:
    uint8_t latch_ = 0;
    uint8_t vector_ = 0;
};

}  // namespace

std::unique_ptr<StateSection> makeBoardSection() { return std::make_unique<BoardSection>(); }

}  // namespace state
