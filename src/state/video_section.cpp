// The one count the picture shows that is not in the address space: the
// frames per second under the playfield. (The picture itself is redrawn in
// full after a load.)
#include "machine/machine.h"
#include "state/field_section.h"

namespace state {

namespace {

struct VideoFields {
    static constexpr char kTag[5] = "VID ";

    struct Record {
        int32_t frameRate = 0;
    };

    static Record capture(const Machine&) { return {displayedFrameRate}; }

    template <class Archive>
    static void visit(Archive& archive, Record& record) {
        archive.i32(record.frameRate);
    }

    static void apply(Machine&, const Record& record) { displayedFrameRate = record.frameRate; }
};

}  // namespace

std::unique_ptr<StateSection> makeVideoSection() { return std::make_unique<FieldSection<VideoFields>>(); }

}  // namespace state
