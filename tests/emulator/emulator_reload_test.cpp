// A ROM set put in place while the core runs (--watch): the new set runs as
// a fresh machine on it would, a set that fails changes nothing, and the
// reloader takes a change only once it has settled, telling a failure once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/board_load_failure.h"
#include "board/rom_set_fixture.h"
#include "emulator/emulator.h"
#include "emulator/rom_set_reloader.h"
#include "input/controls.h"
#include "machine/machine.h"
#include "sound/sound_device.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kMarker = 0x4C10;  // what the program writes first
constexpr uint16_t kLeftByTest = 0x4C20;

// Fills the video memory with its addresses' low bytes (tiles and colours
// for the picture), writes `value` at kMarker, then halts with interrupts off.
std::vector<uint8_t> markerProgram(uint8_t value) {
    return {0x21, 0x00, 0x40,  // ld hl, 0x4000
            0x75,              // fill: ld (hl), l
            0x23,              // inc hl
            0x7C,              // ld a, h
            0xFE, 0x48,        // cp 0x48
            0x20, 0xF9,        // jr nz, fill
            0x3E, value,       // ld a, value
            0x32, 0x10, 0x4C,  // ld (kMarker), a
            0x76};             // halt
}

// Another set of chips than the fixture's defaults: every graphics, colour and
// sound file differs, so the picture can only match if all were taken.
void fitOtherChips(RomSetFixture& roms) {
    for (const char* name : {"82s126.1m", "zentomax.5e", "zentomax.5f", "82s123.7f", "82s126.4a"}) {
        std::vector<uint8_t> bytes = RomSetFixture::defaultContents(name);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(name[8] == 'm' || name[8] == 'a' ? (b + 5) & 0x0F : b ^ 0x5A);
        roms.write(name, bytes);
    }
}

// Memory and picture after `frames` frames of a machine just opened on `roms`, button 1 held.
struct FreshRun {
    std::vector<uint8_t> memory;
    std::vector<uint32_t> picture;
    std::vector<uint8_t> waveforms;  // the eight 32-sample waveforms the voices play
};

std::vector<uint8_t> waveforms(const Emulator& core) {
    std::vector<uint8_t> bytes;
    for (const uint8_t* image : core.machine().soundDevice->waveImages) bytes.insert(bytes.end(), image, image + 32);
    return bytes;
}
FreshRun freshRun(const RomSetFixture& roms, int frames) {
    std::string error;
    auto core = Emulator::open(roms.path(), &error);
    EXPECT_NE(core, nullptr) << error;
    FrameInputs held;
    held.button1 = true;
    core->setInputs(held);
    for (int i = 0; i < frames; ++i) core->runFrame();
    const uint32_t* picture = core->picture();
    return {{core->memory(), core->memory() + 65536},
            {picture, picture + Emulator::kPictureWidth * Emulator::kPictureHeight},
            waveforms(*core)};
}

TEST(EmulatorReload, TheNewSetRunsAsAMachineOpenedOnItWould) {
    RomSetFixture next;
    next.writeProgram(markerProgram(0xBB));
    fitOtherChips(next);
    const FreshRun expected = freshRun(next, 3);

    RomSetFixture roms;
    roms.writeProgram(markerProgram(0xAA));
    std::string error;
    auto core = Emulator::open(roms.path(), &error);
    ASSERT_NE(core, nullptr) << error;
    FrameInputs held;
    held.button1 = true;
    core->setInputs(held);
    for (int i = 0; i < 5; ++i) core->runFrame();
    const uint8_t leftByTest = 0x55;
    core->writeMemory(kLeftByTest, &leftByTest, 1);
    ASSERT_EQ(core->memory()[kMarker], 0xAA);

    ASSERT_EQ(core->reload(next.path(), &error), Emulator::Reload::done) << error;
    EXPECT_TRUE(core->inputs().button1);
    for (int i = 0; i < 3; ++i) core->runFrame();
    EXPECT_EQ(core->memory()[kMarker], 0xBB);
    EXPECT_EQ(core->memory()[kLeftByTest], 0x00);  // memory as at power-on
    EXPECT_TRUE(std::vector<uint8_t>(core->memory(), core->memory() + 65536) == expected.memory);
    const uint32_t* picture = core->picture();
    EXPECT_TRUE(std::vector<uint32_t>(picture, picture + expected.picture.size()) == expected.picture)
        << "palette or tiles not decoded again";
    EXPECT_TRUE(waveforms(*core) == expected.waveforms);
}

TEST(EmulatorReload, ASetThatFailsOrIsTheSameChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(RomSetFixture&)> change;
        Emulator::Reload outcome;
    };
    const Case cases[] = {
        {"half-written program ROM", [](RomSetFixture& r) { r.shorten("zentomax.6h", 2048); },
         Emulator::Reload::failed},
        {"missing colour PROM", [](RomSetFixture& r) { r.remove("82s126.4a"); }, Emulator::Reload::failed},
        {"same bytes written again",
         [](RomSetFixture& r) { r.write("zentomax.6e", r.contents("zentomax.6e")); }, Emulator::Reload::sameSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RomSetFixture roms;
        roms.writeProgram(markerProgram(0xAA));
        std::string error;
        auto core = Emulator::open(roms.path(), &error);
        ASSERT_NE(core, nullptr) << error;
        for (int i = 0; i < 4; ++i) core->runFrame();
        const std::vector<uint8_t> before = core->saveState();
        c.change(roms);
        error.clear();
        EXPECT_EQ(core->reload(roms.path(), &error), c.outcome);
        if (c.outcome == Emulator::Reload::failed) {
            EXPECT_EQ(error, boardLoadFailure(roms.path()));
        }
        EXPECT_TRUE(core->saveState() == before);
    }
}

// The reloader over a folder, one poll between frames, the files' times set
// by hand so that each write is seen whatever the file system's clock.
class RomSetReloaderTest : public testing::Test {
public:
    void SetUp() override {
        roms.writeProgram(markerProgram(0xAA));
        std::string error;
        core = Emulator::open(roms.path(), &error);
        ASSERT_NE(core, nullptr) << error;
        reloader = std::make_unique<RomSetReloader>(roms.path());
        core->runFrame();
        core->writeMemory(kLeftByTest, &kLeft, 1);
    }
    void stamp(const char* name) {
        static int tick = 0;
        fs::last_write_time(roms.filePath(name), fs::file_time_type::clock::now() + std::chrono::seconds(++tick));
    }
    void program(uint8_t value) {
        roms.writeProgram(markerProgram(value));
        for (int i = 0; i < 4; ++i) stamp(RomSetFixture::kFiles[i].name);
    }

    static constexpr uint8_t kLeft = 0x55;
    RomSetFixture roms;
    std::unique_ptr<Emulator> core;
    std::unique_ptr<RomSetReloader> reloader;
};

TEST_F(RomSetReloaderTest, TakesASettledChangeAndTellsAFailureOnce) {
    using Outcome = RomSetReloader::Outcome;
    struct Step {
        const char* what;
        std::function<void(RomSetReloaderTest&)> change;
        Outcome outcome;
        uint8_t marker;     // the program running after the step
        bool leftInMemory;  // no reload since the start
    };
    auto nothing = [](RomSetReloaderTest&) {};
    const Step steps[] = {
        {"no change", nothing, Outcome::none, 0xAA, true},
        {"no change again", nothing, Outcome::none, 0xAA, true},
        {"touched, same content", [](RomSetReloaderTest& t) { t.stamp("zentomax.5e"); }, Outcome::none, 0xAA, true},
        {"the touch settles: the same set", nothing, Outcome::none, 0xAA, true},
        {"half of a program ROM written",
         [](RomSetReloaderTest& t) {
             t.roms.write("zentomax.6e", std::vector<uint8_t>(2048, 0));
             t.stamp("zentomax.6e");
         },
         Outcome::none, 0xAA, true},
        {"then all of it: still changing", [](RomSetReloaderTest& t) { t.program(0xBB); }, Outcome::none, 0xAA, true},
        {"it settles", nothing, Outcome::reloaded, 0xBB, false},
        {"nothing since", nothing, Outcome::none, 0xBB, false},
        {"a file goes", [](RomSetReloaderTest& t) { t.roms.remove("82s123.7f"); }, Outcome::none, 0xBB, false},
        {"still gone: told", nothing, Outcome::failed, 0xBB, false},
        {"still gone: told once", nothing, Outcome::none, 0xBB, false},
        {"it comes back with a new program",
         [](RomSetReloaderTest& t) {
             t.roms.write("82s123.7f", RomSetFixture::defaultContents("82s123.7f"));
             t.program(0xCC);
         },
         Outcome::none, 0xBB, false},
        {"and settles", nothing, Outcome::reloaded, 0xCC, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*this);
        std::string message;
        EXPECT_EQ(reloader->poll(*core, &message), step.outcome);
        if (step.outcome == Outcome::reloaded) {
            EXPECT_EQ(message, "ROM set reloaded");
        }
        if (step.outcome == Outcome::failed) {
            EXPECT_EQ(message.rfind("ROM set not reloaded: error opening palette ROM (", 0), 0u) << message;
        }
        core->runFrame();
        core->runFrame();  // the fill takes more than a frame
        EXPECT_EQ(core->memory()[kMarker], step.marker);
        EXPECT_EQ(core->memory()[kLeftByTest] == kLeft, step.leftInMemory);
    }
}

}  // namespace
