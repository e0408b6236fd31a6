// The one count the picture shows that is not in the address space: the
// frames per second under the playfield. (The picture itself is redrawn in
// full after a load.)
#include "machine/machine.h"
#include "state/state_section.h"

namespace state {

namespace {

class VideoSection final : public StateSection {
public:
    const char* tag() const override { return "VID "; }
    size_t size() const override { return 4; }

    void save(const Machine&, ByteWriter& out) const override { out.i32(displayedFrameRate); }

    bool decode(const Machine&, ByteReader& in, std::string*) override {
        frameRate_ = in.i32();
        return in.ok();
    }

    void apply(Machine&) const override { displayedFrameRate = frameRate_; }

private:
    int32_t frameRate_ = 0;
};

}  // namespace

std::unique_ptr<StateSection> makeVideoSection() { return std::make_unique<VideoSection>(); }

}  // namespace state
