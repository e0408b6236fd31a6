// Fuzz target: the save-state loader, on an emulator running the demo ROM set.
//
// Every input starts from the same machine (the base state of frame 0). The
// first byte picks what the loader is given: bits 0-1 the form, bits 2-3 the
// number of frames run after a load (1 to 4).
//   form 0: the rest of the input, as it is;
//   form 1: the rest, resealed: its size field, ROM set identity and CRC put
//           right, so that the sections themselves meet the checks;
//   form 2: one of the base states taken at start (picked by the next byte),
//           with edits: each 4 bytes of the rest are an offset (3 bytes, taken
//           modulo the size) and a byte XORed in there; then resealed;
//   form 3: as form 2, not resealed.
// Checked: a refused state gives a reason and leaves the machine exactly as it
// was; an accepted state runs its frames, and the state saved right after the
// load is a fixed point (loading it and saving again gives the same bytes) that
// stands for the whole machine: run from it, the machine gives the same
// picture, sound and state as it did from the state given (all but the
// frames-per-second figure, which measures the host: its one-second window
// runs on across loads, so it may close in one run and not in the other).
// A state laid out as
// this build writes it (same version, sections in order, every voice's
// playback present) saves back to its very bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "state/state_format.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "state loader fuzzer: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

// Frames at which the base states are taken: power-on, the first frames, and
// well into the demo with its sound going.
constexpr int kBaseFrames[] = {0, 1, 45, 240};
constexpr size_t kBases = sizeof kBaseFrames / sizeof kBaseFrames[0];

uint32_t get32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }

// Where this build puts what makes a state's layout: the section headers, the
// flag of each voice in the mixer's section that says its playback is there,
// and the frames-per-second figure.
struct Layout {
    std::vector<size_t> sectionHeaders;
    std::vector<size_t> voicePresentFlags;
    size_t frameRate = 0;

    explicit Layout(const std::vector<uint8_t>& own) {
        for (size_t at = state::kHeaderSize; at + state::kCrcSize < own.size();
             at += state::kSectionHeaderSize + get32(&own[at + 4])) {
            sectionHeaders.push_back(at);
            if (std::memcmp(&own[at], "MIXR", 4) == 0)
                for (uint32_t voice = 0; voice < 3; ++voice)
                    voicePresentFlags.push_back(at + state::kSectionHeaderSize + voice * get32(&own[at + 4]) / 3);
            if (std::memcmp(&own[at], "VID ", 4) == 0) frameRate = at + state::kSectionHeaderSize;
        }
        if (voicePresentFlags.empty() || frameRate == 0) fault("a state of this build lacks a section");
    }

    // A state of this build with its frames-per-second figure and its CRC cleared.
    std::vector<uint8_t> withoutFrameRate(std::vector<uint8_t> own) const {
        std::memset(&own[frameRate], 0, 4);
        std::memset(&own[own.size() - state::kCrcSize], 0, state::kCrcSize);
        return own;
    }

    bool sameLayout(const std::vector<uint8_t>& given, const std::vector<uint8_t>& own) const {
        const auto same = [&](size_t at, size_t size) { return std::memcmp(&given[at], &own[at], size) == 0; };
        if (given.size() != own.size() || !same(0, state::kTotalSizeOffset) ||
            !same(state::kHeaderSize - 4, 4))  // magic, version, number of sections
            return false;
        for (size_t at : sectionHeaders)
            if (!same(at, state::kSectionHeaderSize)) return false;
        for (size_t at : voicePresentFlags)
            if (given[at] != 1) return false;
        return true;
    }
};

struct Fixture {
    std::unique_ptr<Emulator> emulator;
    std::vector<uint8_t> bases[kBases];
    std::unique_ptr<Layout> layout;
};

Fixture& fixture() {
    static Fixture* made = [] {
        auto* f = new Fixture;  // kept to the end of the process, as libFuzzer keeps running
        std::string error;
        f->emulator = Emulator::open(KELVORAN_DEMO_ROM_DIR, &error);
        if (!f->emulator) fault("cannot open the demo ROM set", error);
        int frame = 0;
        for (size_t k = 0; k < kBases; ++k) {
            for (; frame < kBaseFrames[k]; ++frame) f->emulator->runFrame();
            f->bases[k] = f->emulator->saveState();
        }
        f->layout = std::make_unique<Layout>(f->bases[0]);
        return f;
    }();
    return *made;
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

// Size field, ROM set identity (that of the machine's own states) and CRC put right.
void reseal(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& own) {
    if (bytes.size() < state::kHeaderSize + state::kCrcSize) return;
    put32(bytes, state::kTotalSizeOffset, static_cast<uint32_t>(bytes.size()));
    std::memcpy(bytes.data() + state::kRomSetOffset, own.data() + state::kRomSetOffset, state::kRomSetIdentitySize);
    const size_t body = bytes.size() - state::kCrcSize;
    put32(bytes, body, static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(body))));
}

std::vector<uint8_t> stateFromInput(const uint8_t* data, size_t size, const Fixture& f) {
    const int form = data[0] & 3;
    if (form <= 1) {
        std::vector<uint8_t> bytes(data + 1, data + size);
        if (form == 1) reseal(bytes, f.bases[0]);
        return bytes;
    }
    if (size < 2) return {};
    std::vector<uint8_t> bytes = f.bases[data[1] % kBases];
    for (size_t at = 2; at + 4 <= size; at += 4) {
        const size_t offset = (data[at] | data[at + 1] << 8 | static_cast<size_t>(data[at + 2]) << 16) % bytes.size();
        bytes[offset] ^= data[at + 3];
    }
    if (form == 2) reseal(bytes, f.bases[0]);
    return bytes;
}

struct Run {
    std::vector<uint8_t> state;
    std::vector<uint32_t> picture;
    std::vector<int16_t> sound;
};

Run runFrames(Emulator& emulator, int frames) {
    Run run;
    for (int n = 0; n < frames; ++n) {
        emulator.runFrame();
        const int16_t* samples = emulator.sound();
        run.sound.insert(run.sound.end(), samples, samples + Emulator::kSamplesPerFrame);
    }
    const uint32_t* picture = emulator.picture();
    run.picture.assign(picture, picture + static_cast<size_t>(Emulator::kPictureWidth) * Emulator::kPictureHeight);
    run.state = emulator.saveState();
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fixture& f = fixture();
    Emulator& emulator = *f.emulator;
    const int frames = ((data[0] >> 2) & 3) + 1;
    const std::vector<uint8_t> given = stateFromInput(data, size, f);

    std::string reason;
    if (!emulator.loadState(f.bases[0].data(), f.bases[0].size(), &reason)) fault("a base state was refused", reason);
    const std::vector<uint8_t> before = emulator.saveState();
    reason.clear();
    if (!emulator.loadState(given.data(), given.size(), &reason)) {
        if (reason.empty()) fault("a state was refused without a reason");
        if (emulator.saveState() != before) fault("a refused state changed the machine", reason);
        return 0;
    }

    const std::vector<uint8_t> loaded = emulator.saveState();
    if (loaded.size() != emulator.stateSize()) fault("a saved state is not of the build's size");
    if (f.layout->sameLayout(given, f.bases[0]) && loaded != given)
        fault("a state laid out as this build writes it did not save back to its own bytes");
    const Run fromGiven = runFrames(emulator, frames);

    if (!emulator.loadState(loaded.data(), loaded.size(), &reason)) fault("a state saved after a load was refused", reason);
    if (emulator.saveState() != loaded) fault("a state saved after a load does not load to the same machine");
    const Run fromLoaded = runFrames(emulator, frames);
    if (f.layout->withoutFrameRate(fromLoaded.state) != f.layout->withoutFrameRate(fromGiven.state))
        fault("the machine ran differently from the state saved after a load");
    if (fromLoaded.picture != fromGiven.picture) fault("the picture differs from the state saved after a load");
    if (fromLoaded.sound != fromGiven.sound) fault("the sound differs from the state saved after a load");
    return 0;
}
