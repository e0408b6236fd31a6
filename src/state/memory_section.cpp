// The whole 64 KB address space: RAM, video memory, the register and input
// bytes, and the ROM area too, which the board lets a program write into.
#include <cstring>

#include "board/board.h"
#include "machine/machine.h"
#include "state/state_section.h"

namespace state {

namespace {

constexpr size_t kAddressSpace = 65536;

class MemorySection final : public StateSection {
public:
    const char* tag() const override { return "MEM "; }
    size_t size() const override { return kAddressSpace; }

    void save(const Machine& machine, ByteWriter& out) const override {
        out.bytes(machine.board->memory, kAddressSpace);
    }

    bool decode(const Machine&, ByteReader& in, std::string*) override {
        image_ = in.bytes(kAddressSpace);
        return image_ != nullptr;
    }

    // The image points into the caller's bytes, which outlive the load.
    void apply(Machine& machine) const override { std::memcpy(machine.board->memory, image_, kAddressSpace); }

private:
    const uint8_t* image_ = nullptr;
};

}  // namespace

std::unique_ptr<StateSection> makeMemorySection() { return std::make_unique<MemorySection>(); }

}  // namespace state
