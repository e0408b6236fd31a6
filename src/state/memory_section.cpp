// The whole 64 KB address space: RAM, video memory, the register and input
// bytes, and the ROM area too, which the board lets a program write into.
#include <cstring>

#include "board/board.h"
#include "machine/machine.h"
#include "state/field_section.h"

namespace state {

namespace {

constexpr size_t kAddressSpace = 65536;

struct MemoryFields {
    static constexpr char kTag[5] = "MEM ";

    // The machine's memory when saving; when loading, the image inside the
    // caller's bytes, which outlive the load.
    struct Record {
        const uint8_t* image = nullptr;
    };

    static Record capture(const Machine& machine) { return {machine.board->memory}; }

    template <class Archive>
    static void visit(Archive& archive, Record& record) {
        archive.bytes(record.image, kAddressSpace);
    }

    static void apply(Machine& machine, const Record& record) {
        std::memcpy(machine.board->memory, record.image, kAddressSpace);
    }
};

}  // namespace

std::unique_ptr<StateSection> makeMemorySection() { return std::make_unique<FieldSection<MemoryFields>>(); }

}  // namespace state
