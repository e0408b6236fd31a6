// The program's --watch: the files looked at no more than four times a
// second on the program's clock (the headless counter, moved by hand), a
// rebuilt set running within a second of its change.
#include "app/rom_set_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "board/rom_set_fixture.h"
#include "emulator/emulator.h"
#include "platform/headless/headless_counter.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kMarker = 0x4C10;

std::vector<uint8_t> markerProgram(uint8_t value) { return {0x3E, value, 0x32, 0x10, 0x4C, 0x18, 0xFE}; }

TEST(PacedRomSetWatch, LooksFourTimesASecondAndTakesASettledChangeWithinOne) {
    RomSetFixture roms;
    roms.writeProgram(markerProgram(0xAA));
    platform::HeadlessCounter clock;
    const int64_t quarter = platform::HeadlessCounter::kDefaultFrequency / 4;
    PacedRomSetWatch watch(clock, roms.path(), {});
    std::string error;
    auto core = Emulator::open(roms.path(), &error);
    ASSERT_NE(core, nullptr) << error;

    roms.writeProgram(markerProgram(0xBB));
    fs::last_write_time(roms.filePath("zentomax.6e"), fs::file_time_type::clock::now() + std::chrono::hours(1));
    std::string message;
    using Outcome = RomSetReloader::Outcome;
    // Frame after frame with no time gone by: not one look.
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_EQ(watch.betweenFrames(*core, &message), Outcome::none);
        core->runFrame();
    }
    clock.advance(quarter);
    EXPECT_EQ(watch.betweenFrames(*core, &message), Outcome::none);  // a change seen: still being written?
    clock.advance(quarter - 1);
    EXPECT_EQ(watch.betweenFrames(*core, &message), Outcome::none);  // too soon for another look
    clock.advance(1);
    EXPECT_EQ(watch.betweenFrames(*core, &message), Outcome::reloaded);  // it stood still: taken
    EXPECT_EQ(message, "ROM set reloaded");
    core->runFrame();
    EXPECT_EQ(core->memory()[kMarker], 0xBB);
}

}  // namespace
