// The program's own loop on the headless window system, on our game:
// Backspace held steps back, showing each earlier frame as it was, let go the
// game goes on as the unbroken run of as many frames fewer; a history that
// runs out of memory switches rewind off and play goes on; rewind is refused
// while recording or playing back, which neither restore nor save the high
// score, while a plain run does both, across the reset key too, and one that
// cannot save it says so and ends as well; run-ahead shows and sounds the
// frames ahead while the machine stays on the unbroken run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "app/machine_picture.h"
#include "app/program_session.h"
#include "app/win_main.h"
#include "board/board.h"
#include "emulator/emulator.h"
#include "failing_codec.h"
#include "headless_runner.h"
#include "highscore/high_score_keeper.h"
#include "input/input_map.h"
#include "machine/machine.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_window_system.h"
#include "platform/soft/soft_sound_channel.h"
#include "platform/soft/soft_sound_system.h"
#include "recording/input_recorder.h"
#include "rewind/frame_codec.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

constexpr WPARAM kBackspace = 0x08;

struct KeyAt {
    int64_t frame;
    UINT message;
    WPARAM key;
};

// A coin and a start, as the program's keys and as the headless runner's key
// script; play begins after them.
const std::vector<KeyAt> kCoinAndStart = {
    {10, WM_KEYDOWN, '3'}, {12, WM_KEYUP, '3'}, {20, WM_KEYDOWN, '1'}, {22, WM_KEYUP, '1'}};
const char* const kCoinAndStartScript = "10 down 3\n12 up 3\n20 down 1\n22 up 1\n";

std::vector<KeyAt> coinAndStartThen(std::initializer_list<KeyAt> later) {
    std::vector<KeyAt> keys = kCoinAndStart;
    keys.insert(keys.end(), later);
    return keys;
}

// What the sound output holds after a frame: each voice's play, rate, volume
// and waveform; and the machine's memory and the playfield shown, hashed. (The
// frame-rate line under the playfield is the program's measure of its own
// pace on the test's clock, not the game's picture.)
struct AfterFrame {
    struct Voice {
        bool playing;
        uint32_t rate;
        int32_t volume;
        std::vector<uint8_t> waveform;
        bool operator==(const Voice&) const = default;
    };
    std::vector<Voice> voices;
    size_t memory;
    size_t picture;
};

AfterFrame afterFrame(HeadlessPlatform& platform) {
    AfterFrame after;
    for (int v = 0; v < 3; ++v) {
        const SoftSoundChannel* voice = platform.sound().channel(v);
        after.voices.push_back({voice->playing(), voice->rate(), voice->volume(),
                                std::vector<uint8_t>(voice->content(), voice->content() + 32)});
    }
    const char* memory = reinterpret_cast<const char*>(theMachine->board->memory);
    after.memory = std::hash<std::string_view>{}(std::string_view(memory, 65536));
    std::string error;
    const std::optional<std::vector<uint8_t>> picture = machinePicture(*theMachine, &error);
    EXPECT_TRUE(picture) << error;
    if (picture)
        after.picture = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(picture->data()), size_t{224} * 288));
    return after;
}

class ProgramRewindTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kelvoran-program-rewind-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the program's loop with the keys; the memory when Escape went down.
    // everyFrame sees the platform after each frame, before any key after it.
    std::vector<uint8_t> run(ProgramSession& session, std::vector<KeyAt> keys,
                             const std::function<void(HeadlessPlatform&)>& everyFrame = {}) {
        session.setReporter([this](const std::string& text) { reports.push_back(text); });
        HeadlessPlatform platform;
        platform.calls().setEnabled(false);
        platform.counter().setAutoAdvance(1);
        size_t next = 0;
        int64_t seen = 0;
        std::vector<uint8_t> memory;
        platform.window().setIdleHook([&] {
            if (everyFrame && session.framesRun() > seen) everyFrame(platform);
            seen = session.framesRun();
            if (next < keys.size() && keys[next].frame <= session.framesRun()) {
                if (keys[next].key == VK_ESCAPE)
                    memory.assign(theMachine->board->memory, theMachine->board->memory + 65536);
                platform.window().postKey(keys[next].message, keys[next].key);
                ++next;
                return;
            }
            platform.counter().advance(platform.counter().frequency() / 240);
        });
        appSession = &session;
        EXPECT_EQ(WinMain(platform, nullptr, nullptr, "", SW_SHOWNORMAL, KELVORAN_GAME_ROM_DIR), 0);
        appSession = nullptr;
        return memory;
    }

    std::vector<uint8_t> unbroken(int64_t frames, const std::string& script = "") {
        const fs::path keys = folder / "unbroken.keys";
        std::ofstream(keys) << script;
        std::ostringstream out, err;
        EXPECT_EQ(runHeadlessMain({"--rom-dir", KELVORAN_GAME_ROM_DIR, "--frames", std::to_string(frames), "--input",
                                   keys.string(), "--dump-memory", (folder / "unbroken.bin").string()},
                                  out, err),
                  0)
            << err.str();
        std::ifstream in(folder / "unbroken.bin", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
    std::vector<std::string> reports;
};

TEST_F(ProgramRewindTest, HoldingBackspaceStepsBackSilentlyAndPlayGoesOnAsTheUnbrokenRun) {
    // A coin and a start, then 150 frames stepped back over the start of play.
    const std::vector<KeyAt> keys =
        coinAndStartThen({{300, WM_KEYDOWN, kBackspace}, {360, WM_KEYDOWN, kBackspace},  // a repeat
                          {450, WM_KEYUP, kBackspace}, {600, WM_KEYDOWN, VK_ESCAPE}});
    auto frameByFrame = [&](const std::vector<KeyAt>& pressed, std::vector<int>* volumes) {
        ProgramSession session;
        session.setPlayerSettings(shell::PlayerSettings{}, "");
        if (volumes) {
            session.setSoundVolumeSink([volumes](int percent) { volumes->push_back(percent); });
            volumes->clear();  // the setting's own, before the run
        }
        std::vector<AfterFrame> frames;
        std::vector<uint8_t> atQuit = run(session, pressed, [&](HeadlessPlatform& platform) {
            frames.push_back(afterFrame(platform));
        });
        return std::make_pair(frames, atQuit);
    };
    const std::vector<AfterFrame> unbrokenRun =
        frameByFrame(coinAndStartThen({{300, WM_KEYDOWN, VK_ESCAPE}}), nullptr).first;
    ASSERT_EQ(unbrokenRun.size(), 300u);

    std::vector<int> volumes;
    const auto [frames, rewound] = frameByFrame(keys, &volumes);
    EXPECT_EQ(volumes, (std::vector<int>{0, 100})) << "silent while stepping back, heard again after";
    ASSERT_EQ(frames.size(), 600u);
    // Frame n (counting from 0) of the run is after n + 1 frames. Step s back
    // from frame 299 shows the unbroken run's frame 299 - s, picture and
    // memory; from the 150th step on, the run goes on as the unbroken one,
    // its sound too.
    for (int step = 1; step <= 150; ++step) {
        const AfterFrame& shown = frames[299 + step];
        ASSERT_EQ(shown.picture, unbrokenRun[299 - step].picture) << "step back " << step;
        ASSERT_EQ(shown.memory, unbrokenRun[299 - step].memory) << "step back " << step;
    }
    for (int on = 1; on < 150; ++on) {
        const AfterFrame& now = frames[449 + on];
        const AfterFrame& then = unbrokenRun[149 + on];
        ASSERT_EQ(now.picture, then.picture) << on << " frames after letting go";
        ASSERT_EQ(now.memory, then.memory) << on << " frames after letting go";
        ASSERT_TRUE(now.voices == then.voices) << "the voices " << on << " frames after letting go";
    }
    // 150 steps back from frame 300 leave the machine after frame 150; 150
    // frames on from there: the unbroken run's first 300 frames, as the
    // headless runner plays them.
    const std::vector<uint8_t> expected = unbroken(300, kCoinAndStartScript);
    ASSERT_EQ(rewound.size(), expected.size());
    EXPECT_TRUE(rewound == expected);
}

TEST_F(ProgramRewindTest, AHistoryWithoutMemorySwitchesRewindOffAndPlayGoesOn) {
    ProgramSession session;
    session.rewind().setCodecMaker(
        [] { return std::make_unique<FailingCodec>(100, rewinding::makeDefaultCodec()); });
    session.setPlayerSettings(shell::PlayerSettings{}, "");
    const std::vector<uint8_t> atQuit =
        run(session, coinAndStartThen({{200, WM_KEYDOWN, kBackspace}, {210, WM_KEYUP, kBackspace},
                                       {300, WM_KEYDOWN, VK_ESCAPE}}));
    EXPECT_FALSE(session.rewind().enabled());
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "rewind off for this run: not enough memory for its history"),
              1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "not rewound: rewind is off"), 1);
    const std::vector<uint8_t> expected = unbroken(300, kCoinAndStartScript);
    EXPECT_TRUE(atQuit == expected) << "play did not go on as the unbroken run";
}

TEST_F(ProgramRewindTest, RunAheadPlaysTheFrameAheadsVoicesWhileTheMachineStaysOnTheUnbrokenRun) {
    constexpr int64_t kFrames = 360;
    // A coin and a start: the game sounds. A key changes the inputs from the
    // frame after the one it is posted at.
    const std::vector<KeyAt>& keys = kCoinAndStart;
    auto runWith = [&](int runAhead, int64_t frames) {
        ProgramSession session;
        shell::PlayerSettings settings;
        settings.runAhead = runAhead;
        session.setPlayerSettings(settings, "");
        std::vector<AfterFrame> frameByFrame;
        std::vector<KeyAt> withQuit = keys;
        withQuit.push_back({frames, WM_KEYDOWN, VK_ESCAPE});
        run(session, withQuit, [&](HeadlessPlatform& platform) {
            if (static_cast<int64_t>(frameByFrame.size()) < frames) frameByFrame.push_back(afterFrame(platform));
        });
        EXPECT_EQ(static_cast<int64_t>(frameByFrame.size()), frames);
        return frameByFrame;
    };
    const std::vector<AfterFrame> unbrokenRun = runWith(0, kFrames + 3);
    int audible = 0;
    for (const AfterFrame& after : unbrokenRun)
        for (const AfterFrame::Voice& voice : after.voices) audible += voice.playing && voice.volume > -10000;
    ASSERT_GT(audible, 100) << "the run must sound for the comparison to mean anything";

    for (int ahead = 1; ahead <= 3; ++ahead) {
        SCOPED_TRACE("run_ahead = " + std::to_string(ahead));
        const std::vector<AfterFrame> ran = runWith(ahead, kFrames);
        ASSERT_EQ(ran.size(), static_cast<size_t>(kFrames));
        int compared = 0;
        for (int64_t frame = 1; frame <= kFrames; ++frame) {
            const AfterFrame& now = ran[frame - 1];
            ASSERT_EQ(now.memory, unbrokenRun[frame - 1].memory) << "the machine left the unbroken run at " << frame;
            // The frames ahead ran with the inputs held now: the same as the
            // unbroken run's unless a key changed them meanwhile.
            const bool keyMeanwhile = std::any_of(keys.begin(), keys.end(), [&](const KeyAt& key) {
                return key.frame >= frame && key.frame < frame + ahead;
            });
            if (keyMeanwhile) continue;
            ASSERT_TRUE(now.voices == unbrokenRun[frame - 1 + ahead].voices) << "voices after frame " << frame;
            ASSERT_EQ(now.picture, unbrokenRun[frame - 1 + ahead].picture) << "picture after frame " << frame;
            ++compared;
        }
        EXPECT_GT(compared, kFrames - 20);
    }
}

// The program runs its frames on the same frame core as every other
// frontend: with run-ahead each frame shows the very picture the core opened
// on its own shows for the same inputs, and the machine is the same.
TEST_F(ProgramRewindTest, RunAheadShowsTheSameFramesInTheProgramAndOnTheCoreAlone) {
    constexpr int64_t kFrames = 200;
    constexpr int kAhead = 2;
    ProgramSession session;
    shell::PlayerSettings settings;
    settings.runAhead = kAhead;
    session.setPlayerSettings(settings, "");
    std::vector<AfterFrame> program;
    std::vector<KeyAt> keys = kCoinAndStart;
    keys.push_back({kFrames, WM_KEYDOWN, VK_ESCAPE});
    run(session, keys, [&](HeadlessPlatform& platform) {
        if (static_cast<int64_t>(program.size()) < kFrames) program.push_back(afterFrame(platform));
    });
    ASSERT_EQ(static_cast<int64_t>(program.size()), kFrames);

    std::string error;
    std::unique_ptr<Emulator> core = Emulator::open(KELVORAN_GAME_ROM_DIR, &error);
    ASSERT_NE(core, nullptr) << error;
    core->setRunAhead(kAhead);
    const input::InputMap bindings = input::InputMap::defaults();
    for (int64_t frame = 0; frame < kFrames; ++frame) {
        FrameInputs inputs = core->inputs();
        for (const KeyAt& key : kCoinAndStart)
            if (key.frame == frame) setHeld(inputs, *bindings.controlForKey(key.key), key.message == WM_KEYDOWN);
        core->setInputs(inputs);
        core->runFrame();
        const char* memory = reinterpret_cast<const char*>(core->memory());
        ASSERT_EQ(std::hash<std::string_view>{}(std::string_view(memory, 65536)), program[frame].memory)
            << "frame " << frame;
        const std::optional<std::vector<uint8_t>> picture = machinePicture(core->machine(), &error);
        ASSERT_TRUE(picture) << error;
        ASSERT_EQ(std::hash<std::string_view>{}(
                      std::string_view(reinterpret_cast<const char*>(picture->data()), size_t{224} * 288)),
                  program[frame].picture)
            << "frame " << frame;
    }
}

TEST_F(ProgramRewindTest, RecordingAndPlaybackRefuseRewindAndKeepNoHighScoreWhileAPlainRunDoes) {
    // A kept score of 4321 for the game's set, and the shipped entry.
    const fs::path data = folder / "data";
    const std::vector<fs::path> entries = {KELVORAN_HIGHSCORE_DIR};
    auto savedFile = [&] {
        for (const auto& file : fs::directory_iterator(data)) return file.path();
        return fs::path();
    };
    {
        ProgramSession first;
        first.highScores().setFolders(entries, data);
        first.setPlayerSettings(shell::PlayerSettings{}, "");
        run(first, {{5, WM_KEYDOWN, VK_ESCAPE}});
        ASSERT_FALSE(savedFile().empty()) << "a plain run saves its (zero) score";
    }
    std::vector<uint8_t> scoreFile;
    {
        std::ifstream in(savedFile(), std::ios::binary);
        scoreFile.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GE(scoreFile.size(), 19u);
        scoreFile[16] = 0x00, scoreFile[17] = 0x43, scoreFile[18] = 0x21;
        // The CRC put right, as a real save would have it.
        highscore::HighScoreEntry entry;
        entry.set = savedFile().stem().string();
        entry.readyAddress = 0x4C34;
        entry.readyBytes = {0x5A};
        entry.ranges = {{0x4C10, 3}};
        std::vector<uint8_t> memory(65536, 0);
        memory[0x4C11] = 0x43, memory[0x4C12] = 0x21, memory[0x4C34] = 0x5A;
        std::string error;
        ASSERT_TRUE(highscore::HighScoreKeeper(entry, savedFile()).save(memory.data(), &error)) << error;
        std::ifstream again(savedFile(), std::ios::binary);
        scoreFile.assign(std::istreambuf_iterator<char>(again), {});
    }

    // A recording and a playback (still playing at frame 100) alike.
    for (const bool recording : {true, false}) {
        SCOPED_TRACE(recording ? "recording" : "playing back");
        reports.clear();
        ProgramSession scripted;
        scripted.highScores().setFolders(entries, data);
        scripted.setPlayerSettings(shell::PlayerSettings{}, "");
        if (recording) {
            std::string error;
            std::unique_ptr<InputRecorder> recorder = InputRecorder::open((folder / "run.keys").string(), &error);
            ASSERT_NE(recorder, nullptr) << error;
            scripted.setRecorder(std::move(recorder));
        } else {
            scripted.setPlayback({ScriptedKey{1000, WM_KEYDOWN, VK_ESCAPE}}, "run.keys");
        }
        const std::vector<uint8_t> ran = run(scripted, {{50, WM_KEYDOWN, kBackspace}, {100, WM_KEYDOWN, VK_ESCAPE}});
        const std::string refusal = recording ? "not rewound: not while recording (--record)"
                                              : "not rewound: not while playing back (--playback)";
        EXPECT_NE(std::find(reports.begin(), reports.end(), refusal), reports.end());
        ASSERT_EQ(ran.size(), 65536u);
        EXPECT_EQ(ran[0x4C11], 0) << "a recorded or replayed run starts from zero";
        std::ifstream in(savedFile(), std::ios::binary);
        EXPECT_TRUE(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}) == scoreFile) << "and saves nothing";
    }

    ProgramSession plain;
    plain.highScores().setFolders(entries, data);
    plain.setPlayerSettings(shell::PlayerSettings{}, "");
    const std::vector<uint8_t> restored = run(plain, {{20, WM_KEYDOWN, VK_ESCAPE}});
    ASSERT_EQ(restored.size(), 65536u);
    EXPECT_EQ(restored[0x4C11], 0x43);
    EXPECT_EQ(restored[0x4C12], 0x21);
}

TEST_F(ProgramRewindTest, AHighScoreThatCannotBeSavedIsSaidAndTheExitCodeStays) {
    std::ofstream(folder / "plain") << "not a folder";
    ProgramSession session;
    session.highScores().setFolders({KELVORAN_HIGHSCORE_DIR}, folder / "plain" / "data");
    session.setPlayerSettings(shell::PlayerSettings{}, "");
    run(session, {{20, WM_KEYDOWN, VK_ESCAPE}});  // WinMain's exit code checked there: 0
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const std::string& text) { return text.rfind("high scores not kept: ", 0) == 0; }),
              1);
}

TEST_F(ProgramRewindTest, AResetKeepsThePlayedHighScoreInMemoryAndSavesItAtTheQuit) {
    const fs::path data = folder / "data";
    ProgramSession session;
    session.highScores().setFolders({KELVORAN_HIGHSCORE_DIR}, data);
    session.setPlayerSettings(shell::PlayerSettings{}, "");
    // A coin, a start, fire held to the game's end (near frame 3960), then R.
    std::vector<uint8_t> beforeReset;
    const std::vector<KeyAt> keys = coinAndStartThen({
        {200, WM_KEYDOWN, '1'},
        {4300, WM_KEYUP, '1'},
        {4350, WM_KEYDOWN, 'R'},
        {4352, WM_KEYUP, 'R'},
        {4500, WM_KEYDOWN, VK_ESCAPE},
    });
    const std::vector<uint8_t> atQuit = run(session, keys, [&](HeadlessPlatform&) {
        if (session.framesRun() == 4350) beforeReset.assign(theMachine->board->memory + 0x4C10,
                                                            theMachine->board->memory + 0x4C13);
    });
    ASSERT_EQ(beforeReset.size(), 3u);
    ASSERT_NE(beforeReset, (std::vector<uint8_t>{0, 0, 0})) << "the game must have scored";
    ASSERT_EQ(atQuit.size(), 65536u);
    EXPECT_EQ(std::vector<uint8_t>(atQuit.begin() + 0x4C10, atQuit.begin() + 0x4C13), beforeReset)
        << "the high score is back after the boot";
    EXPECT_EQ(atQuit[0x4C34], 0x5A);
    ASSERT_TRUE(fs::exists(data));
    const fs::path saved = fs::directory_iterator(data)->path();
    std::ifstream in(saved, std::ios::binary);
    const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(file.size(), 16u + 3 + 4);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.begin() + 19), beforeReset) << "and saved at the quit";
}

}  // namespace

// A set no entry names says so once at the start and keeps nothing; one with
// an entry over video memory gets it back as the CPU would have written it:
// in both windows, the cell to be redrawn.
TEST_F(ProgramRewindTest, ASetWithoutAnEntrySaysSoOnceAndVideoRangesGoBackIntoBothWindows) {
    const fs::path data = folder / "data";
    ProgramSession unnamed;
    unnamed.highScores().setFolders({folder / "no-entries"}, data);
    unnamed.setPlayerSettings(shell::PlayerSettings{}, "");
    run(unnamed, {{20, WM_KEYDOWN, VK_ESCAPE}});
    const std::string notice = "no high-score entry names ROM set ";
    std::vector<std::string> notices;
    std::copy_if(reports.begin(), reports.end(), std::back_inserter(notices),
                 [&](const std::string& text) { return text.rfind(notice, 0) == 0; });
    ASSERT_EQ(notices.size(), 1u);
    const std::string set = notices[0].substr(notice.size(), 8);
    EXPECT_EQ(notices[0], notice + set + ": its high scores will not be kept");
    EXPECT_FALSE(fs::exists(data));

    fs::create_directories(folder / "entries");
    std::ofstream(folder / "entries" / "tile.ini") << "set = " << set << "\nready = 4C34:5A\nrange = 4000 2\n";
    highscore::HighScoreEntry entry;
    entry.set = set;
    entry.ranges = {{0x4000, 2}};
    std::vector<uint8_t> saved(65536, 0);
    saved[0x4000] = 0x7E, saved[0x4001] = 0x3C;
    std::string error;
    ASSERT_TRUE(highscore::HighScoreKeeper(entry, highscore::savedScoresPath(data, set)).save(saved.data(), &error))
        << error;
    ProgramSession session;
    session.highScores().setFolders({folder / "entries"}, data);
    session.setPlayerSettings(shell::PlayerSettings{}, "");
    std::vector<uint8_t> afterFirstFrame;
    reports.clear();
    run(session, {{20, WM_KEYDOWN, VK_ESCAPE}}, [&](HeadlessPlatform&) {
        if (session.framesRun() != 1) return;
        const Board& board = *theMachine->board;
        afterFirstFrame = {board.memory[0x4000], board.memory[0x4001], board.memory[0xC000], board.memory[0xC001],
                           board.dirtyMemory[0], board.dirtyMemory[1]};
    });
    EXPECT_TRUE(reports.empty()) << reports[0];
    EXPECT_EQ(afterFirstFrame, (std::vector<uint8_t>{0x7E, 0x3C, 0x7E, 0x3C, 1, 1}));
}
