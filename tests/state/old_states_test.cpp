// States saved by an earlier build must load into this one as the same
// machine. tests/state/old_states/ holds such states (gzipped), each with the
// ROM set it was saved from (our own test card and game, copied as they were then), and
// below is what that earlier build showed after loading each one and running
// on with a key script: checksums of the memory, of the picture above the
// frame-rate line and of the sound. Saving a loaded state again, before any
// frame, must also give back the very same bytes.
//
// When the format or the machine changes on purpose, the checksums are
// re-taken from the failure message.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "video/png_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPlayfieldRows = 288;  // the frame-rate line under them counts real time
constexpr size_t kWavHeader = 44;

struct OldState {
    const char* file;    // in old_states/, gzipped there
    const char* romSet;  // folder in old_states/
    int frames;          // run on after the load
    const char* keys;    // the key script of that run
    uint32_t memory;     // CRC-32 of the 64 KB address space at the end
    uint32_t picture;    // of the RGB rows above the frame-rate line
    uint32_t sound;      // of the run's samples
};

// Made with kelvoran-headless --save-state: our game after 240 frames of its
// attract mode; our game after 320 frames of the keys "10 down 3, 11 up 3,
// 20 down 1, 21 up 1, 200 down left" (in play, left held); the test card
// after 150 frames of "10 down 1, 40 down right" (a voice sounding, the ship
// moving).
const OldState kOldStates[] = {
    {"game-attract.state", "game", 90, "30 down 3\n31 up 3\n40 down 1\n41 up 1\n", 0x8C2391D8, 0xAAA5FED4,
     0x535480B6},
    {"game-play.state", "game", 120, "20 up left\n25 down right\n70 down 1\n90 up right\n", 0x5E2F35F4,
     0x9F489DAC, 0x3F361ED5},
    {"card.state", "card", 90, "10 up 1\n20 down 2\n30 down up\n60 up 2\n", 0x43CBC128, 0x4A1633A6, 0xA669A840},
};

std::vector<uint8_t> contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> gunzipped(const fs::path& path) {
    std::vector<uint8_t> bytes;
    gzFile in = gzopen(path.string().c_str(), "rb");
    if (in == nullptr) return bytes;
    uint8_t block[16384];
    for (int got; (got = gzread(in, block, sizeof block)) > 0;) bytes.insert(bytes.end(), block, block + got);
    gzclose(in);
    return bytes;
}

uint32_t crcOf(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

std::string hex(uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

void PrintTo(const OldState& old, std::ostream* out) { *out << old.file; }

class OldStates : public testing::TestWithParam<OldState> {
protected:
    void SetUp() override {
        const OldState& old = GetParam();
        // Each test its own folder: CTest runs them side by side.
        dir = fs::path(testing::TempDir()) /
              (std::string("kelvoran_old_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               old.file);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A copy, so nothing a run writes lands beside the test data.
        fs::copy(fs::path(KELVORAN_OLD_STATES) / old.romSet, dir / "roms");
        original = gunzipped(fs::path(KELVORAN_OLD_STATES) / (std::string(old.file) + ".gz"));
        state = dir / old.file;
        std::ofstream(state, std::ios::binary)
            .write(reinterpret_cast<const char*>(original.data()), static_cast<std::streamsize>(original.size()));
    }

    int run(const std::string& arguments) const {
        const std::string command = std::string("\"") + KELVORAN_HEADLESS + "\" --rom-dir \"" +
                                    (dir / "roms").string() + "\" --load-state \"" + state.string() + "\" " +
                                    arguments + " 2>\"" + (dir / "stderr.txt").string() + "\"";
        return std::system(command.c_str());
    }
    std::string path(const char* name) const { return "\"" + (dir / name).string() + "\""; }

    fs::path dir;
    fs::path state;
    std::vector<uint8_t> original;
};

TEST_P(OldStates, SavedAgainBeforeAnyFrameGivesTheSameBytes) {
    ASSERT_EQ(run("--frames 0 --save-state " + path("again.state")), 0) << contentOf(dir / "stderr.txt").data();
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(contentOf(dir / "again.state") == original);
}

TEST_P(OldStates, RunsOnAsTheBuildThatSavedIt) {
    const OldState& old = GetParam();
    std::ofstream(dir / "keys.txt") << old.keys;
    ASSERT_EQ(run("--frames " + std::to_string(old.frames) + " --input " + path("keys.txt") + " --dump-memory " +
                  path("memory.bin") + " --screenshot " + path("screen.png") + " --wav " + path("sound.wav")),
              0);

    const std::vector<uint8_t> memory = contentOf(dir / "memory.bin");
    ASSERT_EQ(memory.size(), 65536u);
    RgbImage picture;
    ASSERT_TRUE(readRgbPng((dir / "screen.png").string(), &picture));
    ASSERT_GE(picture.height, kPlayfieldRows);
    const std::vector<uint8_t> sound = contentOf(dir / "sound.wav");
    ASSERT_GT(sound.size(), kWavHeader);

    EXPECT_EQ(hex(crcOf(memory.data(), memory.size())), hex(old.memory)) << "memory";
    EXPECT_EQ(hex(crcOf(picture.rgb.data(), static_cast<size_t>(picture.width) * kPlayfieldRows * 3)),
              hex(old.picture))
        << "picture";
    EXPECT_EQ(hex(crcOf(sound.data() + kWavHeader, sound.size() - kWavHeader)), hex(old.sound)) << "sound";
}

INSTANTIATE_TEST_SUITE_P(EarlierBuild, OldStates, testing::ValuesIn(kOldStates),
                         [](const testing::TestParamInfo<OldState>& info) {
                             std::string name;
                             for (const char* c = info.param.file; *c != '.'; ++c)
                                 name += (*c == '-') ? '_' : *c;
                             return name;
                         });

}  // namespace
