// The demo ROM set through kelvoran-headless, as scripts/run-demo.sh runs it
// without a display: a key script in, a memory dump, a PNG and a WAV out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo/demo_labels.h"

namespace {

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DemoHeadless, RunnerDrivesTheProgramWithAKeyScript) {
    const auto labels = readDemoLabels(KELVORAN_DEMO_LABELS);
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kelvoran_demo_headless";
    std::filesystem::create_directories(dir);
    {
        std::ofstream script(dir / "keys.txt");
        script << "# the ship goes right for 20 frames; key 1 is held to the end\n"
                  "40 down right\n"
                  "60 up right\n"
                  "70 down 1\n";
    }
    const std::string command = std::string("\"") + KELVORAN_HEADLESS + "\" --rom-dir \"" + KELVORAN_DEMO_ROM_DIR +
                                "\" --frames 90 --input \"" + (dir / "keys.txt").string() + "\" --dump-memory \"" +
                                (dir / "memory.bin").string() + "\" --screenshot \"" + (dir / "screen.png").string() +
                                "\" --wav \"" + (dir / "sound.wav").string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const auto memory = readFile(dir / "memory.bin");
    ASSERT_EQ(memory.size(), 65536u);
    const unsigned frames = memory[labels.at("frame_count")] | memory[labels.at("frame_count") + 1] << 8;
    EXPECT_GE(frames, 80u);
    EXPECT_LE(frames, 90u);
    // 20 frames of 2 pixels to the right: the first coordinate byte counts down.
    EXPECT_EQ(memory[labels.at("ship_x")], labels.at("SHIP_START_X") + 40);
    EXPECT_EQ(memory[0x5060], 239 - (labels.at("SHIP_START_X") + 40));
    // Key 1: voice 0 plays the square-wave A (register value 0x1255, nibble by nibble).
    EXPECT_EQ(memory[0x5001], 1);
    EXPECT_EQ(memory[0x5045], 1);
    const uint8_t frequency[5] = {0x5, 0x5, 0x2, 0x1, 0x0};
    for (int n = 0; n < 5; ++n) EXPECT_EQ(memory[0x5050 + n], frequency[n]) << n;
    EXPECT_NE(memory[0x5055], 0);

    EXPECT_GT(std::filesystem::file_size(dir / "screen.png"), 1000u);
    // 800 samples of 16 bits per frame after a 44-byte header.
    EXPECT_GE(std::filesystem::file_size(dir / "sound.wav"), 44u + 90u * 800u * 2u);
}

}  // namespace
