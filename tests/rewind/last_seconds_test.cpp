// The last-seconds clip's frames, rebuilt on a machine of their own from the
// rewind history's oldest state and the inputs kept beside it, are the frames
// the game played: the same pictures pixel for pixel and the same sound,
// across a rewind, with a history longer than the clip, and from a reset on.
// The replay the program hands its copy goes through its file whole, and a
// damaged one is refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/last_seconds_clip.h"
#include "app/last_seconds_replay.h"
#include "app/rewind_keys.h"
#include "emulator/emulator.h"
#include "game_run.h"
#include "shell/player_settings.h"

namespace {

struct Frame {
    std::vector<uint32_t> picture;
    std::vector<int16_t> sound;
    bool operator==(const Frame&) const = default;
};

Frame frameOf(const uint32_t* picture, const int16_t* sound) {
    return {{picture, picture + Emulator::kPictureWidth * Emulator::kPictureHeight},
            {sound, sound + Emulator::kSamplesPerFrame}};
}

struct Case {
    const char* name;
    int frames;          // played
    int rewindAt;        // frames played when the rewind key is held (-1: never)
    int rewindFrames;    // how many it steps back
    int resetAt;         // frames played when the CPU is reset (-1: never)
    size_t clipFrames;   // the clip's length
};

TEST(LastSecondsClip, RebuiltFramesAreThoseThatWerePlayed) {
    const Case cases[] = {
        {"history shorter than the clip, a rewind in it", 700, 400, 90, -1, 610},
        {"history longer than the clip", 2300, -1, 0, -1, LastSecondsClip::kFrames},
        {"a reset: the clip starts there", 900, 300, 30, 500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = gamerun::openGame();
        ASSERT_NE(core, nullptr);
        RewindKeys rewind;
        std::string said;
        const RewindKeys::Reporter report = [&](const std::string& text) { said += text + "\n"; };
        shell::PlayerSettings settings;
        settings.rewind = true;
        settings.rewindSeconds = 60;
        rewind.configure(settings, report);
        ASSERT_TRUE(rewind.enabled());

        // As the program plays: the inputs, the state kept, the frame. A
        // step back takes the frame shown off what was played.
        std::vector<Frame> played;
        for (int frame = 0; frame < c.frames; ++frame) {
            if (frame == c.rewindAt) {
                for (int step = 0; step < c.rewindFrames; ++step) {
                    ASSERT_TRUE(rewind.stepBack(*core, report));
                    played.pop_back();
                    ASSERT_EQ(frameOf(core->picture(), core->sound()), played.back()) << "stepped back to";
                }
            }
            if (frame == c.resetAt) {
                core->reset();
                rewind.markBreak();
            }
            // After a reset the schedule starts again: a coin, a start, play.
            core->setInputs(gamerun::inputsOf(c.resetAt >= 0 && frame >= c.resetAt ? frame - c.resetAt : frame));
            rewind.keep(*core, report);
            core->runFrame();
            played.push_back(frameOf(core->picture(), core->sound()));
        }
        ASSERT_EQ(said, "");

        LastSecondsClip::Replay replay;
        replay.romSet = KELVORAN_GAME_ROM_DIR;
        ASSERT_TRUE(rewind.replay(LastSecondsClip::kFrames, &replay.state, &replay.notes, &replay.lead, report));
        // Rebuilt from what the copy reads: the replay through its bytes.
        const std::vector<uint8_t> bytes = last_seconds::packReplay(replay);
        LastSecondsClip::Replay read;
        std::string unpacking;
        ASSERT_TRUE(last_seconds::unpackReplay(bytes.data(), bytes.size(), &read, &unpacking)) << unpacking;
        // The machine the copy of the program opens: one at a time, so the
        // playing one goes first, as it is in another process.
        core.reset();
        auto own = gamerun::openGame();
        ASSERT_NE(own, nullptr);
        std::vector<Frame> rebuilt;
        std::string error;
        const bool done = LastSecondsClip::rebuild(
            *own, read,
            [&](const uint32_t* picture, const int16_t* samples, size_t count) {
                EXPECT_EQ(count, Emulator::kSamplesPerFrame);
                rebuilt.push_back(frameOf(picture, samples));
                return true;
            },
            &error);
        ASSERT_TRUE(done) << error;
        ASSERT_EQ(rebuilt.size(), c.clipFrames);
        ASSERT_LE(rebuilt.size(), played.size());
        const size_t first = played.size() - rebuilt.size();
        int moving = 0;
        for (size_t i = 0; i < rebuilt.size(); ++i) {
            ASSERT_EQ(rebuilt[i].picture, played[first + i].picture) << "picture of clip frame " << i;
            ASSERT_EQ(rebuilt[i].sound, played[first + i].sound) << "sound of clip frame " << i;
            if (i > 0) moving += rebuilt[i].picture != rebuilt[i - 1].picture;
        }
        EXPECT_GT(moving, static_cast<int>(rebuilt.size()) / 4) << "the game hardly moved: the comparison shows little";
    }
}

// Every field comes back as it went; a file that is not whole, of another
// version, with lengths that lie or a byte changed is refused with why, and
// the copy's work refuses it the same way and leaves no clip behind.
TEST(LastSecondsReplay, GoesThroughItsBytesWholeAndADamagedOneIsRefused) {
    LastSecondsClip::Replay replay;
    replay.romSet = "roms/set one.zip";
    for (int i = 0; i < 300; ++i) replay.state.push_back(static_cast<uint8_t>(i * 7));
    replay.notes = {0x00, 0x7F, 0x01, 0x40, 0xFFFFFFFF};
    replay.lead = 2;
    const std::vector<uint8_t> bytes = last_seconds::packReplay(replay);
    LastSecondsClip::Replay back;
    std::string error;
    ASSERT_TRUE(last_seconds::unpackReplay(bytes.data(), bytes.size(), &back, &error)) << error;
    EXPECT_EQ(back.romSet, replay.romSet);
    EXPECT_EQ(back.state, replay.state);
    EXPECT_EQ(back.notes, replay.notes);
    EXPECT_EQ(back.lead, replay.lead);

    // Bytes 8-11 the version, 20-23 the number of frames, 24-27 the lead; the
    // last four the CRC-32, which `rechecked` makes right again so that the
    // field itself is what is refused.
    const auto put32 = [](std::vector<uint8_t>& to, size_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k) to[at + k] = static_cast<uint8_t>(value >> (8 * k));
    };
    const auto rechecked = [&](std::vector<uint8_t> damaged) {
        put32(damaged, damaged.size() - 4, gamerun::crcOf(damaged.data(), damaged.size() - 4));
        return damaged;
    };
    struct Damage {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* said;
    };
    std::vector<Damage> cases;
    cases.push_back({"empty", {}, "not a replay of the last seconds"});
    cases.push_back({"one byte short", {bytes.begin(), bytes.end() - 1}, "lengths do not match"});
    {
        std::vector<uint8_t> over = bytes;
        over.push_back(0);
        cases.push_back({"one byte over", over, "lengths do not match"});
    }
    {
        std::vector<uint8_t> magic = bytes;
        magic[0] ^= 0x20;
        cases.push_back({"another magic", magic, "not a replay of the last seconds"});
    }
    {
        std::vector<uint8_t> version = bytes;
        put32(version, 8, 2);
        cases.push_back({"version 2", rechecked(version), "replay version 2, this program reads 1"});
    }
    {
        std::vector<uint8_t> frames = bytes;
        put32(frames, 20, 6);
        cases.push_back({"a frame count that lies", rechecked(frames), "lengths do not match"});
    }
    {
        std::vector<uint8_t> huge = bytes;
        put32(huge, 20, 0x40000000);
        cases.push_back({"a frame count past any replay", rechecked(huge), "lengths do not match"});
    }
    {
        std::vector<uint8_t> lead = bytes;
        put32(lead, 24, 5);
        cases.push_back({"a lead past the frames", rechecked(lead), "no frame for the clip"});
    }
    {
        std::vector<uint8_t> flipped = bytes;
        flipped[bytes.size() / 2] ^= 0x01;  // inside the state
        cases.push_back({"a state byte changed", flipped, "damaged (its CRC-32 does not match)"});
    }
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(last_seconds::unpackReplay(c.bytes.data(), c.bytes.size(), &back, &error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }

    // The copy's work on a damaged file: its line says why, the clip's file
    // (made empty by the program) is gone.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("kelvoran-last-seconds-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string replayFile = (folder / "replay").string();
    const std::string clip = (folder / "kelvoran-0001.mp4").string();
    std::ofstream(replayFile, std::ios::binary).write(reinterpret_cast<const char*>(cases.back().bytes.data()),
                                                       static_cast<std::streamsize>(cases.back().bytes.size()));
    std::ofstream{clip};
    std::string said;
    EXPECT_FALSE(LastSecondsClip::writeClip(replayFile, clip, &said));
    EXPECT_EQ(said, "last 30 s not saved: " + replayFile + ": the replay is damaged (its CRC-32 does not match)");
    EXPECT_FALSE(std::filesystem::exists(clip));
    EXPECT_FALSE(LastSecondsClip::writeClip((folder / "none").string(), clip, &said));
    EXPECT_EQ(said, "last 30 s not saved: " + (folder / "none").string() + ": No such file or directory");
    std::filesystem::remove_all(folder);
}

}  // namespace
