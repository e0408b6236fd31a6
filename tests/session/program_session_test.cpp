// Runs of the program's own WinMain and message loop on the headless window
// system, played by a "player" who presses remapped keys, resets, pauses for
// seconds of real time and quits, recorded with --record's recorder. The
// recording, replayed by kelvoran-headless --input, must give the same memory,
// the same sound and the same picture above the frame-rate line. Pause and
// the screenshot key in the same loop.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <sstream>
#include <vector>

#include "app/program_session.h"
#include "app/session_setup.h"
#include "app/state_keys.h"
#include "app/win_main.h"
#include "cpu/cpu.h"
#include "debugger/debug_console.h"
#include "debugger/debugger.h"
#include "debugger/symbol_table.h"
#include "board/board.h"
#include "headless_runner.h"
#include "input/input_config.h"
#include "input/key_names.h"
#include "machine/machine.h"
#include "platform/gamepad_messages.h"
#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_window_system.h"
#include "platform/soft/soft_direct_draw.h"
#include "platform/soft/soft_sound_system.h"
#include "shell/player_settings.h"
#include "video/png_reader.h"
#include "video_file/ffmpeg_tools.h"

using namespace platform;
using input::Control;

namespace {

namespace fs = std::filesystem;

constexpr size_t kSamplesPerFrame = HeadlessPlatform::kSoundOutputRate / 60;
constexpr int kPlayfieldRows = 288;  // the frame-rate digits sit below
constexpr WPARAM kTab = 0x09;
constexpr WPARAM kEnter = 0x0D;

// One thing the player does before a frame: a key, or time passing while paused.
struct Step {
    int64_t frame;
    UINT message;  // WM_KEYDOWN, WM_KEYUP, or 0: let `seconds` pass on the counter
    WPARAM key;
    int64_t seconds = 0;
    bool repeat = false;  // a held key's repeat
};

struct RunResult {
    std::vector<uint8_t> memory;
    std::vector<uint8_t> picture;  // 224 x 288 pixels, RGB
    std::vector<int16_t> samples;
    int64_t frames = 0;
    std::vector<int64_t> frameEnds;  // the counter after each frame
};

std::vector<uint8_t> playfield(const SoftScreen& screen) {
    std::vector<uint8_t> rows;
    for (int y = 0; y < kPlayfieldRows; ++y) {
        for (int x = 0; x < 224; ++x) {
            const PALETTEENTRY& colour = screen.palette()[screen.pixel(x, y)];
            rows.insert(rows.end(), {colour.peRed, colour.peGreen, colour.peBlue});
        }
    }
    return rows;
}

// Plays `steps` through the message loop the way the headless runner paces
// frames: after each frame its sound is rendered, then that frame's steps are
// delivered one by one, then the counter moves on so the frame's wait ends.
class Player {
public:
    Player(HeadlessPlatform& platform, ProgramSession& session, std::vector<Step> steps)
        : platform_(platform), session_(session), steps_(std::move(steps)) {
        platform_.counter().setAutoAdvance(1);
    }

    void onIdle() {
        const int64_t frames = session_.framesRun();
        if (atIdle) atIdle(frames);
        if (frames > heard_) {
            result.frameEnds.push_back(platform_.counter().value());
            const size_t at = result.samples.size();
            result.samples.resize(at + kSamplesPerFrame);
            platform_.sound().render(result.samples.data() + at, kSamplesPerFrame);
            heard_ = frames;
        }
        if (next_ < steps_.size() && steps_[next_].frame <= frames) {
            const Step& step = steps_[next_++];
            if (step.message == WM_KEYDOWN && step.key == VK_ESCAPE) capture(frames);
            if (step.message == 0) {
                // Real time passes while paused; the sound card goes on asking
                // for sound, and gets silence.
                platform_.counter().advance(step.seconds * platform_.counter().frequency());
                // (The mixer fades a stopped voice out over a few
                // milliseconds; from then on it must be silent.)
                if (renderWhilePaused) {
                    std::vector<int16_t> paused(kSamplesPerFrame * 60 * step.seconds);
                    platform_.sound().render(paused.data(), paused.size());
                    pausedSilent = std::all_of(paused.begin() + kSamplesPerFrame, paused.end(),
                                               [](int16_t s) { return s == 0; });
                    pausedSound = std::any_of(paused.begin(), paused.end(), [](int16_t s) { return s != 0; });
                }
            } else if (step.repeat) {
                platform_.windowSystem().PostMessageA(platform_.window().newestWindow(), step.message, step.key,
                                                      1 | (LPARAM{1} << 30));
            } else {
                platform_.window().postKey(step.message, step.key);
            }
            return;
        }
        platform_.counter().advance(platform_.counter().frequency() / 240);
    }

    RunResult result;
    std::function<void(int64_t frames)> atIdle;  // a look between frames
    bool renderWhilePaused = false;
    bool pausedSilent = false;
    bool pausedSound = false;

private:
    void capture(int64_t frames) {
        result.memory.assign(theMachine->board->memory, theMachine->board->memory + 65536);
        result.picture = playfield(platform_.screen());
        result.frames = frames;
    }

    HeadlessPlatform& platform_;
    ProgramSession& session_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int64_t heard_ = 0;
};

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<int16_t> wavSamples(const fs::path& path) {
    const std::vector<uint8_t> bytes = readFile(path);
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return samples;
}

class ProgramSessionTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kelvoran-record-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The program's run with a recording, as the player plays it.
    RunResult recordRun(const std::vector<Step>& steps, ProgramSession& session, bool renderWhilePaused = false,
                        bool recorded = true) {
        std::string error;
        if (recorded) {
            auto recorder = InputRecorder::open((folder / "run.keys").string(), &error);
            EXPECT_TRUE(recorder) << error;
            session.setRecorder(std::move(recorder));
        }
        session.setReporter([this, &session](const std::string& text) {
            reports.push_back({session.framesRun(), text});
        });

        HeadlessPlatform platform;
        platform.calls().setEnabled(false);
        Player player(platform, session, steps);
        player.renderWhilePaused = renderWhilePaused;
        player.atIdle = atIdle;
        platform.window().setIdleHook([&player] { player.onIdle(); });
        appSession = &session;
        EXPECT_EQ(WinMain(platform, nullptr, nullptr, "", SW_SHOWNORMAL, KELVORAN_DEMO_ROM_DIR), 0);
        appSession = nullptr;
        pausedSilent = player.pausedSilent;
        pausedSound = player.pausedSound;
        return player.result;
    }

    RunResult replay(int64_t frames) {
        std::ostringstream out, err;
        const int code = runHeadlessMain(
            {"--rom-dir", KELVORAN_DEMO_ROM_DIR, "--frames", std::to_string(frames + 5), "--input",
             (folder / "run.keys").string(), "--dump-memory", (folder / "replay.bin").string(), "--screenshot",
             (folder / "replay.png").string(), "--wav", (folder / "replay.wav").string()},
            out, err);
        EXPECT_EQ(code, 0) << err.str();
        RunResult result;
        result.memory = readFile(folder / "replay.bin");
        result.samples = wavSamples(folder / "replay.wav");
        RgbImage image;
        EXPECT_TRUE(readRgbPng((folder / "replay.png").string(), &image));
        result.picture.assign(image.rgb.begin(), image.rgb.begin() + 224 * kPlayfieldRows * 3);
        return result;
    }

    fs::path folder;
    std::vector<std::pair<int64_t, std::string>> reports;  // what the session said, after how many frames
    std::function<void(int64_t frames)> atIdle;
    bool pausedSilent = false;
    bool pausedSound = false;
};

// The player's part of a run: remapped keys, a pause with keys pressed and
// let go during it, resets, turbo, quitting.
const std::vector<Step> kSteps = {
    {3, WM_KEYDOWN, VK_RIGHT},  {9, WM_KEYDOWN, VK_UP},     {12, WM_KEYUP, VK_RIGHT},
    {14, WM_KEYDOWN, 'Z'},      {14, WM_KEYDOWN, 'Z'},      {30, WM_KEYUP, 'Z'},
    {31, WM_KEYDOWN, '1'},      {31, WM_KEYUP, '1'},        // unbound now: nothing happens
    {40, WM_KEYDOWN, 'P'},      {40, WM_KEYUP, 'P'},        // paused ...
    {40, WM_KEYDOWN, VK_LEFT},  {40, 0, 0, 5},              // ... a key pressed is ignored, seconds pass
    {40, WM_KEYDOWN, '2'},      {40, WM_KEYUP, VK_UP},      // letting go still counts
    {40, WM_KEYDOWN, 'P'},      {40, WM_KEYUP, 'P'},        // ... and on
    {45, WM_KEYDOWN, '3'},      {52, WM_KEYDOWN, 'R'},      {52, WM_KEYDOWN, 'R'},
    {60, WM_KEYUP, '3'},        {61, WM_KEYDOWN, 'U'},      {70, WM_KEYUP, 'U'},
    {75, WM_KEYDOWN, '2'},      {90, WM_KEYUP, '2'},        {96, WM_KEYDOWN, VK_ESCAPE},
};

// The player's own bindings: Z for button 1, and 1 for nothing. The recording
// must speak of the board, not of the keys.
void rebind(ProgramSession& session) { session.inputMap().bindKeys(Control::Button1, {'Z'}); }

TEST_F(ProgramSessionTest, ReplayingARecordingRepeatsTheRun) {
    ProgramSession session;
    rebind(session);
    const RunResult recorded = recordRun(kSteps, session);
    ASSERT_EQ(recorded.frames, 96);
    ASSERT_EQ(recorded.samples.size(), 96 * kSamplesPerFrame);

    std::ifstream script(folder / "run.keys");
    const std::string text{std::istreambuf_iterator<char>(script), {}};
    EXPECT_NE(text.find("14 down 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("40 up up\n"), std::string::npos) << "a key let go while paused counts from the next frame\n" << text;
    EXPECT_EQ(text.find("left"), std::string::npos) << "keys pressed while paused do nothing\n" << text;
    EXPECT_NE(text.find("96 down escape\n"), std::string::npos) << text;

    const RunResult replayed = replay(recorded.frames);
    EXPECT_TRUE(replayed.memory == recorded.memory);
    EXPECT_TRUE(replayed.samples == recorded.samples);
    EXPECT_TRUE(replayed.picture == recorded.picture);
}

// A replay link from a saved state, given to the program's --playback as the
// runner wrote it: the program starts from the state and reaches the
// runner's memory at the same frame.
TEST_F(ProgramSessionTest, APlayedBackLinkFromAStateIsTheRunnersRun) {
    std::ofstream(folder / "first.keys") << "3 down 3\n9 up 3\n20 down right\n";
    std::ofstream(folder / "then.keys") << "5 up right\n12 down left\n30 down 2\n44 up 2\n50 up left\n";
    std::ostringstream out, err;
    ASSERT_EQ(runHeadlessMain({"--rom-dir", KELVORAN_DEMO_ROM_DIR, "--frames", "40", "--input",
                               (folder / "first.keys").string(), "--save-state", (folder / "start.state").string()},
                              out, err),
              0)
        << err.str();
    ASSERT_EQ(runHeadlessMain({"--rom-dir", KELVORAN_DEMO_ROM_DIR, "--frames", "60", "--load-state",
                               (folder / "start.state").string(), "--input", (folder / "then.keys").string(),
                               "--replay-link", (folder / "run.link").string(), "--dump-memory",
                               (folder / "runner.bin").string()},
                              out, err),
              0)
        << err.str();

    ProgramSession session;
    SessionOptions options;
    options.playbackFile = (folder / "run.link").string();
    options.romSet = KELVORAN_DEMO_ROM_DIR;
    std::ostringstream said;
    ASSERT_TRUE(setUpSession(session, options, said)) << said.str();
    const RunResult played = recordRun({{60, WM_KEYDOWN, VK_ESCAPE}}, session, false, false);
    ASSERT_EQ(played.frames, 60);
    EXPECT_TRUE(played.memory == readFile(folder / "runner.bin"));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].second, "playing back the replay link, 60 frames (0:01), from a saved state");
}

// The recording takes its file's place only once the first frame has run (a
// run that never starts keeps the old file), and from then on each line is
// on the disk as soon as it is recorded; no temporary stays behind.
TEST_F(ProgramSessionTest, TheRecordingReplacesItsFileAfterTheFirstFrameThenGrowsLineByLine) {
    const fs::path keys = folder / "run.keys";
    std::ofstream(keys) << "precious\n";
    std::map<int64_t, std::string> seen;  // the file at the first look after N frames
    atIdle = [&](int64_t frames) {
        if (seen.count(frames) == 0) {
            const std::vector<uint8_t> bytes = readFile(keys);
            seen[frames] = std::string(bytes.begin(), bytes.end());
        }
    };
    ProgramSession session;
    recordRun({{3, WM_KEYDOWN, VK_RIGHT}, {6, WM_KEYDOWN, VK_ESCAPE}}, session);
    const std::string header = "# kelvoran key script: FRAME down|up KEY, delivered before that frame\n";
    EXPECT_EQ(seen[0], "precious\n");
    EXPECT_EQ(seen[1], header);
    EXPECT_EQ(seen[4], header + "3 down right\n");
    const std::vector<uint8_t> bytes = readFile(keys);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), header + "3 down right\n6 down escape\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(session.recordingFailed());
}

// Files may grow to `bytes` and no further while one exists; a write past
// it fails (EFBIG) as on a full disk, instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousAction_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousAction_);
    }

private:
    rlimit previous_{};
    sighandler_t previousAction_;
};

// A write of the recording that fails is said at once, in the frame it
// happened, and once; the run goes on to the player's quit.
TEST_F(ProgramSessionTest, AFailedRecordingWriteIsReportedAtOnceAndOnce) {
    std::vector<Step> steps;
    for (int frame = 2; frame < 42; ++frame) steps.push_back({frame, WM_KEYDOWN + frame % 2u, VK_RIGHT});
    steps.push_back({50, WM_KEYDOWN, VK_ESCAPE});
    ProgramSession session;
    RunResult run;
    {
        const FileSizeLimit limit(200);  // the first line, and ten or so key lines
        run = recordRun(steps, session);
    }
    EXPECT_EQ(run.frames, 50);
    EXPECT_TRUE(session.recordingFailed());
    // Besides the recording's start, one report: the failure.
    std::erase_if(reports, [this](const auto& report) {
        return report.second == "recording to " + (folder / "run.keys").string();
    });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, "cannot write the recording " + (folder / "run.keys").string() + ": " +
                                     std::strerror(EFBIG));
    // Said before the frame of the first line that is not whole in the file.
    const std::vector<uint8_t> bytes = readFile(folder / "run.keys");
    const std::string text(bytes.begin(), bytes.end());
    const size_t lastEnd = text.rfind('\n', text.size() - 2);
    ASSERT_NE(lastEnd, std::string::npos) << text;
    const int64_t failedFrame = text.back() == '\n' ? std::stoll(text.substr(lastEnd + 1)) + 1
                                                    : std::stoll(text.substr(text.rfind('\n') + 1));
    EXPECT_EQ(reports[0].first, failedFrame) << text;
}

// What the session does between frames is reported as it happens, once per
// action: the recording's start, a reset (not its key's repeats), turbo on
// and off, the pause (also told to the pause listener, start and end).
TEST_F(ProgramSessionTest, EachActionIsReportedOnceWhenItHappens) {
    ProgramSession session;
    std::vector<std::pair<int64_t, bool>> pauses;
    session.setPauseListener([&](bool paused) { pauses.push_back({session.framesRun(), paused}); });
    recordRun({{3, WM_KEYDOWN, 'R'},
               {3, WM_KEYDOWN, 'R', 0, true},
               {5, WM_KEYUP, 'R'},
               {8, WM_KEYDOWN, 'U'},
               {10, WM_KEYDOWN, 'U', 0, true},
               {12, WM_KEYUP, 'U'},
               {15, WM_KEYDOWN, 'P'},
               {15, WM_KEYUP, 'P'},
               {15, 0, 0, 3},
               {15, WM_KEYDOWN, 'P'},
               {15, WM_KEYUP, 'P'},
               {20, WM_KEYDOWN, VK_ESCAPE}},
              session);
    const std::vector<std::pair<int64_t, std::string>> expected = {
        {1, "recording to " + (folder / "run.keys").string()},
        {3, "CPU reset"},
        {8, "turbo on"},
        {12, "turbo off"},
        {15, "paused (P goes on)"},
    };
    EXPECT_EQ(reports, expected);
    EXPECT_EQ(pauses, (std::vector<std::pair<int64_t, bool>>{{15, true}, {15, false}}));
}

// A script played back says so before its first frame, and its own resets
// are reported like the player's.
TEST_F(ProgramSessionTest, APlaybackIsReportedFromItsStartToItsEnd) {
    ProgramSession session;
    session.setPlayback({{2, WM_KEYDOWN, 'R'}, {3, WM_KEYUP, 'R'}}, "run.keys");
    session.setReporter([&](const std::string& text) { reports.push_back({session.framesRun(), text}); });
    HeadlessPlatform platform;
    platform.calls().setEnabled(false);
    Player player(platform, session, {{6, WM_KEYDOWN, VK_ESCAPE}});
    platform.window().setIdleHook([&player] { player.onIdle(); });
    appSession = &session;
    EXPECT_EQ(WinMain(platform, nullptr, nullptr, "", SW_SHOWNORMAL, KELVORAN_DEMO_ROM_DIR), 0);
    appSession = nullptr;
    const std::vector<std::pair<int64_t, std::string>> expected = {
        {0, "playing back run.keys"},
        {2, "CPU reset"},
        {3, "playback finished before frame 3; the controls are yours"},
    };
    EXPECT_EQ(reports, expected);
}

// The sound card goes on asking for sound during the pause: it gets silence,
// and no frame runs; after the pause the voices come back.
TEST_F(ProgramSessionTest, PauseRunsNoFramesAndIsSilent) {
    ProgramSession session;
    rebind(session);
    const RunResult recorded = recordRun(kSteps, session, true);
    EXPECT_EQ(recorded.frames, 96);
    EXPECT_TRUE(pausedSound) << "the demo plays before the pause";
    EXPECT_TRUE(pausedSilent);
    // On the headless counter (1 MHz): the frame after the pause lasts one
    // period from the resume, and so do those after it; the pause is neither
    // caught up nor paid for.
    const int64_t period = 1000000 / 60;
    ASSERT_GE(recorded.frameEnds.size(), 60u);
    EXPECT_GE(recorded.frameEnds[40] - recorded.frameEnds[39], 5 * 1000000 + period);
    for (int f = 41; f < 60; ++f) {
        EXPECT_GE(recorded.frameEnds[f] - recorded.frameEnds[f - 1], period) << f;
        EXPECT_LE(recorded.frameEnds[f] - recorded.frameEnds[f - 1], period + 10) << f;
    }
    const auto resumed = recorded.samples.begin() + 40 * kSamplesPerFrame;
    EXPECT_TRUE(std::any_of(resumed, resumed + 6 * kSamplesPerFrame, [](int16_t s) { return s != 0; }));
}

// Backslash, the frame-advance key, runs one frame per press while paused and
// nothing otherwise; time passing between presses runs none.
TEST_F(ProgramSessionTest, FrameAdvanceRunsOneFramePerPressWhilePaused) {
    constexpr WPARAM kBackslash = 0xDC;
    const std::vector<Step> steps = {
        {5, WM_KEYDOWN, kBackslash},  {5, WM_KEYUP, kBackslash},  // not paused: nothing
        {10, WM_KEYDOWN, 'P'},        {10, WM_KEYUP, 'P'},
        {10, WM_KEYDOWN, kBackslash}, {10, WM_KEYUP, kBackslash}, {10, 0, 0, 1},
        {10, WM_KEYDOWN, kBackslash}, {10, WM_KEYUP, kBackslash}, {10, 0, 0, 1},
        {10, WM_KEYDOWN, 'P'},        {10, WM_KEYUP, 'P'},        {30, WM_KEYDOWN, VK_ESCAPE},
    };
    ProgramSession session;
    std::vector<int64_t> pausedAt;
    atIdle = [&](int64_t frames) {
        if (session.paused() && (pausedAt.empty() || pausedAt.back() != frames)) pausedAt.push_back(frames);
    };
    const RunResult recorded = recordRun(steps, session);
    EXPECT_EQ(pausedAt, (std::vector<int64_t>{10, 11, 12}));
    EXPECT_EQ(recorded.frames, 30);
}

}  // namespace

namespace {

// F12 after 30 frames writes the picture kelvoran-headless --frames 30
// --screenshot writes, byte for byte, under the lowest free number; a held
// key's repeats take no more pictures, no file already there is replaced, and
// a stray high number or a name of another spelling takes no number away.
TEST_F(ProgramSessionTest, ScreenshotKeySavesNumberedPicturesLikeTheRunner) {
    const fs::path pictures = folder / "pictures";
    fs::create_directories(pictures);
    {
        std::ofstream(pictures / "kelvoran-0001.png") << "mine";
        std::ofstream(pictures / "kelvoran-0003.png") << "mine too";
        std::ofstream(pictures / "kelvoran-999999999.png") << "stray";
        std::ofstream(pictures / "kelvoran-2.png") << "not a name of ours";
        std::ofstream(pictures / "kelvoran-12.png.txt") << "not a picture of ours";
    }
    ProgramSession session;
    session.setScreenshotFolder(pictures.string());
    constexpr WPARAM kF12 = 0x7B;
    recordRun({{30, WM_KEYDOWN, kF12}, {30, WM_KEYUP, kF12}, {40, WM_KEYDOWN, kF12}, {40, WM_KEYDOWN, kF12, 0, true},
               {41, WM_KEYDOWN, VK_ESCAPE}},
              session);

    std::ostringstream out, err;
    ASSERT_EQ(runHeadlessMain({"--rom-dir", KELVORAN_DEMO_ROM_DIR, "--frames", "30", "--screenshot",
                               (folder / "runner.png").string()},
                              out, err),
              0)
        << err.str();
    EXPECT_EQ(readFile(pictures / "kelvoran-0001.png"), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
    EXPECT_EQ(readFile(pictures / "kelvoran-0002.png"), readFile(folder / "runner.png"));
    EXPECT_TRUE(fs::exists(pictures / "kelvoran-0004.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 7);
}

// The volume and mute keys: heard at once by the sound output, said, and kept
// in the config file beside the player's own lines; a config file that
// cannot be written leaves the change for this run and says why.
TEST_F(ProgramSessionTest, VolumeAndMuteKeysAreHeardSaidAndKept) {
    constexpr WPARAM kMinus = 0xBD, kEquals = 0xBB;
    const std::vector<Step> steps = {
        {5, WM_KEYDOWN, kMinus},  {5, WM_KEYDOWN, kMinus, 0, true}, {5, WM_KEYUP, kMinus},  // held: two steps
        {6, WM_KEYDOWN, 'M'},     {6, WM_KEYDOWN, 'M', 0, true},    {6, WM_KEYUP, 'M'},     // a repeat is no toggle
        {7, WM_KEYDOWN, 'P'},     {7, WM_KEYDOWN, kEquals},         {7, WM_KEYDOWN, 'P'},   // while paused too
        {8, WM_KEYDOWN, 'M'},     {9, WM_KEYDOWN, VK_ESCAPE},
    };
    struct Case {
        const char* what;
        bool writable;
    };
    for (const Case c : {Case{"kept", true}, Case{"not kept", false}}) {
        SCOPED_TRACE(c.what);
        reports.clear();
        const fs::path config = c.writable ? folder / "config" / "kelvoran" / "kelvoran.ini"
                                           : folder / "run.keys" / "kelvoran.ini";  // under a file
        if (c.writable) {
            fs::create_directories(config.parent_path());
            std::ofstream(config) << "; my settings\n[sound]\nvolume = 100 ; loud\n[keys]\nup = up\n";
        }
        ProgramSession session;
        std::vector<int> heard;
        session.setPlayerSettings({}, config.string());
        session.setSoundVolumeSink([&heard](int volume) { heard.push_back(volume); });
        recordRun(steps, session);

        EXPECT_EQ(heard, (std::vector<int>{100, 90, 80, 0, 90, 0}));
        // What the sound keys said, without the pause and the recording's start.
        auto aboutSound = [](const std::string& text) {
            return text.rfind("paused", 0) != 0 && text.rfind("recording to ", 0) != 0;
        };
        std::vector<std::string> said;
        for (const auto& [frame, text] : reports)
            if (aboutSound(text)) said.push_back(text.substr(0, text.find(';')));
        EXPECT_EQ(said, (std::vector<std::string>{"volume 90 %", "volume 80 %", "sound muted", "volume 90 %",
                                                  "sound muted"}));
        EXPECT_EQ(session.playerSettings().volume, 90);
        EXPECT_TRUE(session.playerSettings().mute);
        if (c.writable) {
            std::ifstream in(config);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            EXPECT_EQ(text, "; my settings\n[sound]\nvolume = 90 ; loud\nmute = true\n[keys]\nup = up\n");
        } else {
            for (const auto& [frame, text] : reports) {
                if (aboutSound(text)) {
                    EXPECT_NE(text.find("; not kept for the next run: cannot create "), std::string::npos) << text;
                }
            }
        }
    }
}

// F6 and F7 step round the ten slots and say what each holds; F5 saves to the
// slot chosen.
TEST_F(ProgramSessionTest, SlotKeysChooseTheSlotSaveUses) {
    std::ostringstream messages;
    quickSlotSettings().directory = folder / "states";
    quickSlotSettings().messages = &messages;
    constexpr WPARAM kF5 = 0x74, kF6 = 0x75, kF7 = 0x76;
    ProgramSession session;
    recordRun({{5, WM_KEYDOWN, kF6},
               {5, WM_KEYDOWN, kF7},
               {5, WM_KEYDOWN, kF7},
               {5, WM_KEYDOWN, kF7, 0, true},
               {6, WM_KEYDOWN, kF5},
               {7, WM_KEYDOWN, kF6},
               {7, WM_KEYDOWN, kF7},
               {8, WM_KEYDOWN, VK_ESCAPE}},
              session);
    const std::string said = messages.str();
    quickSlotSettings() = {};
    EXPECT_EQ(session.quickSlot(), 2);
    size_t at = 0;
    for (const char* line : {"slot 9: empty", "slot 0: empty", "slot 1: empty", "slot 2: empty", "slot 2: state saved to ",
                             "slot 1: empty", "slot 2: saved 20"}) {
        at = said.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << "\n" << said;
    }
    int states = 0;
    for (const auto& entry : fs::directory_iterator(folder / "states"))
        states += entry.path().string().ends_with(".2.state");
    EXPECT_EQ(states, 1) << said;
}

// The menu: Tab opens and closes it; no frames run and no sound plays while
// it is open, and the player's own pause is as it was when it closes.
TEST_F(ProgramSessionTest, TheOpenMenuStopsTheFramesAndKeepsThePlayersPause) {
    ProgramSession session;
    session.setMenuAvailable(true);
    const RunResult recorded = recordRun({{10, WM_KEYDOWN, 'P'},
                                          {10, WM_KEYDOWN, kTab},
                                          {10, WM_KEYDOWN, kTab},  // closed again: still paused
                                          {10, 0, 0, 2},
                                          {10, WM_KEYDOWN, 'P'},
                                          {40, WM_KEYDOWN, kTab},
                                          {40, WM_KEYDOWN, VK_DOWN},  // the menu has the arrows
                                          {40, 0, 0, 3},
                                          {40, WM_KEYDOWN, VK_ESCAPE},  // back from the main page: closed
                                          {50, WM_KEYDOWN, VK_ESCAPE}},
                                         session, true);
    EXPECT_EQ(recorded.frames, 50);
    const int64_t second = 1000000;
    ASSERT_GE(recorded.frameEnds.size(), 50u);
    EXPECT_GE(recorded.frameEnds[10] - recorded.frameEnds[9], 2 * second);
    EXPECT_GE(recorded.frameEnds[40] - recorded.frameEnds[39], 3 * second);
    EXPECT_LT(recorded.frameEnds[45] - recorded.frameEnds[44], second / 30) << "running again after the menu";
    EXPECT_TRUE(pausedSound) << "the demo plays before the menu opens";
    EXPECT_TRUE(pausedSilent) << "the menu's three seconds were silent";
    EXPECT_FALSE(session.paused());
    const std::vector<uint8_t> bytes = readFile(folder / "run.keys");
    const std::string script(bytes.begin(), bytes.end());
    EXPECT_EQ(script.find(" down down"), std::string::npos) << "the menu's arrow reached the board\n" << script;
}

// Keys page: choose button 1, press R: R drives button 1 now (the board sees
// it), reset loses it, and both lines are written into the config file
// beside the player's comments. A config file that cannot be written keeps
// the change for this run and says why.
TEST_F(ProgramSessionTest, RebindingInTheMenuAppliesAtOnceAndIsKept) {
    std::vector<Step> steps = {{5, WM_KEYDOWN, kTab}};
    for (int i = 0; i < 4; ++i) steps.push_back({5, WM_KEYDOWN, VK_DOWN});  // Keys and gamepad
    steps.push_back({5, WM_KEYDOWN, kEnter});
    for (int i = 0; i < 4; ++i) steps.push_back({5, WM_KEYDOWN, VK_DOWN});  // up left right down 1
    steps.insert(steps.end(), {{5, WM_KEYDOWN, kEnter}, {5, WM_KEYUP, kEnter}, {5, WM_KEYDOWN, 'R'},
                               {5, WM_KEYUP, 'R'}, {5, WM_KEYDOWN, VK_ESCAPE}, {5, WM_KEYDOWN, kTab},
                               {10, WM_KEYDOWN, 'R'}, {12, WM_KEYUP, 'R'}, {20, WM_KEYDOWN, VK_ESCAPE}});
    struct Case {
        const char* what;
        bool writable;
    };
    for (const Case c : {Case{"kept", true}, Case{"not kept", false}}) {
        SCOPED_TRACE(c.what);
        reports.clear();
        const fs::path config = c.writable ? folder / "config" / "kelvoran.ini" : folder / "run.keys" / "kelvoran.ini";
        const std::string mine = "; my keys\n[keys]\n1 = 1 ; coin\n\n; my sound\n[sound]\nvolume = 50\n";
        if (c.writable) {
            fs::create_directories(config.parent_path());
            std::ofstream(config) << mine;
        }
        ProgramSession session;
    session.setMenuAvailable(true);
        session.setPlayerSettings({}, config.string());
        recordRun(steps, session);
        EXPECT_EQ(session.inputMap().keysFor(Control::Button1), (std::vector<WPARAM>{'R'}));
        EXPECT_TRUE(session.inputMap().keysFor(Control::Reset).empty());
        const std::vector<uint8_t> bytes = readFile(folder / "run.keys");
        if (c.writable) {
            const std::string script(bytes.begin(), bytes.end());
            EXPECT_NE(script.find("10 down 1\n12 up 1\n"), std::string::npos) << script;
            EXPECT_EQ(script.find(" r\n"), std::string::npos) << "R still reset the CPU\n" << script;
            const std::vector<uint8_t> text = readFile(config);
            EXPECT_EQ(std::string(text.begin(), text.end()),
                      "; my keys\n[keys]\n1 = r ; coin\nreset = \n\n; my sound\n[sound]\nvolume = 50\n");
        }
        bool said = false;
        for (const auto& [frame, text] : reports) {
            if (text.rfind("Button 1 is now key R", 0) != 0) continue;
            said = true;
            EXPECT_EQ(text.find("not kept") == std::string::npos, c.writable) << text;
        }
        EXPECT_TRUE(said);
    }
}

// The keys page binds a key pressed with Shift as its Shift binding, and
// Shift alone when it comes up with no key pressed meanwhile; the line the
// menu writes reads back as the same binding.
TEST_F(ProgramSessionTest, RebindingWithShiftWritesAShiftBindingThatReadsBack) {
    constexpr WPARAM kF9 = 0x78;
    struct Case {
        const char* what;
        std::vector<Step> presses;
        std::vector<WPARAM> bound;
        std::string line;
    };
    const Case cases[] = {
        {"shift and a key", {{5, WM_KEYDOWN, VK_SHIFT}, {5, WM_KEYDOWN, kF9}, {5, WM_KEYUP, VK_SHIFT}, {5, WM_KEYUP, kF9}},
         {kF9 | input::kWithShift}, "1 = shift+f9"},
        {"shift alone", {{5, WM_KEYDOWN, VK_SHIFT}, {5, WM_KEYUP, VK_SHIFT}}, {VK_SHIFT}, "1 = shift"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path config = folder / c.what / "kelvoran.ini";
        std::vector<Step> steps = {{5, WM_KEYDOWN, kTab}};
        for (int i = 0; i < 4; ++i) steps.push_back({5, WM_KEYDOWN, VK_DOWN});  // Keys and gamepad
        steps.push_back({5, WM_KEYDOWN, kEnter});
        for (int i = 0; i < 4; ++i) steps.push_back({5, WM_KEYDOWN, VK_DOWN});  // up left right down 1
        steps.insert(steps.end(), {{5, WM_KEYDOWN, kEnter}, {5, WM_KEYUP, kEnter}});
        steps.insert(steps.end(), c.presses.begin(), c.presses.end());
        steps.insert(steps.end(), {{5, WM_KEYDOWN, VK_ESCAPE}, {5, WM_KEYDOWN, kTab}, {8, WM_KEYDOWN, VK_ESCAPE}});
        ProgramSession session;
        session.setMenuAvailable(true);
        session.setPlayerSettings({}, config.string());
        recordRun(steps, session, false, false);
        EXPECT_EQ(session.inputMap().keysFor(Control::Button1), c.bound);
        const std::vector<uint8_t> bytes = readFile(config);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.find(c.line + "\n"), std::string::npos) << text;
        input::InputMap read = input::InputMap::defaults();
        EXPECT_TRUE(input::loadInputConfig(config.string(), read).empty());
        EXPECT_EQ(read.keysFor(Control::Button1), c.bound);
    }
}

// Rebinding up to Tab, the menu's key: the first Tab only warns, a second
// one moves it and the menu gets a free key (F1), so the keyboard still
// opens it; another key after the warning is bound as usual, Tab staying
// the menu's. The file gets what the session has.
TEST_F(ProgramSessionTest, TheMenusKeyIsTakenOnlyWhenConfirmed) {
    constexpr WPARAM kF1 = 0x70;
    struct Case {
        const char* what;
        std::vector<WPARAM> presses;  // while up waits for its key
        std::vector<WPARAM> up, menu;
        WPARAM menuKey;  // what opens the menu afterwards
        std::string file;
    };
    const Case cases[] = {
        {"confirmed", {kTab, kTab}, {kTab}, {kF1}, kF1, "[keys]\nup = tab\nmenu = f1\n"},
        {"another key after the warning", {kTab, 'W'}, {'W'}, {kTab}, kTab, "[keys]\nup = w\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.clear();
        const fs::path config = folder / c.what / "kelvoran.ini";
        std::vector<Step> steps = {{5, WM_KEYDOWN, kTab}};
        for (int i = 0; i < 4; ++i) steps.push_back({5, WM_KEYDOWN, VK_DOWN});  // Keys and gamepad
        steps.push_back({5, WM_KEYDOWN, kEnter});
        steps.push_back({5, WM_KEYDOWN, kEnter});  // up
        for (WPARAM key : c.presses) steps.insert(steps.end(), {{5, WM_KEYDOWN, key}, {5, WM_KEYUP, key}});
        steps.insert(steps.end(), {{5, WM_KEYDOWN, VK_ESCAPE}, {5, WM_KEYDOWN, c.menuKey},  // back, closed
                                   {8, WM_KEYDOWN, c.menuKey}, {8, WM_KEYDOWN, c.menuKey}, // opened, closed
                                   {12, WM_KEYDOWN, VK_ESCAPE}});
        ProgramSession session;
        session.setMenuAvailable(true);
        session.setPlayerSettings({}, config.string());
        bool openedAgain = false;
        atIdle = [&](int64_t frames) { openedAgain = openedAgain || (frames == 8 && session.menu().isOpen()); };
        recordRun(steps, session);
        atIdle = nullptr;
        EXPECT_EQ(session.inputMap().keysFor(Control::Up), c.up);
        EXPECT_EQ(session.inputMap().keysFor(Control::Menu), c.menu);
        EXPECT_TRUE(openedAgain) << "the menu's key did not open it";
        const std::vector<uint8_t> text = readFile(config);
        EXPECT_EQ(std::string(text.begin(), text.end()), c.file);
        const auto warnings = std::count_if(reports.begin(), reports.end(), [](const auto& report) {
            return report.second == "Tab opens the menu. Press it again to move it to Up";
        });
        EXPECT_EQ(warnings, 1);
    }
}

// Slot 1 holds a state of no use (damaged): the load page shows it unusable
// with the reason, and choosing it leaves the machine as it was and says why.
TEST_F(ProgramSessionTest, AnUnusableSlotIsShownAndRefusedFromTheMenu) {
    std::ostringstream messages;
    quickSlotSettings().directory = folder / "states";
    quickSlotSettings().messages = &messages;
    ProgramSession session;
    session.setMenuAvailable(true);
    std::vector<uint8_t> before, after;
    std::vector<shell::MenuItem> shown;
    std::string reason, emptyReason;
    std::vector<std::string> screen;
    quickSlotSettings().shown = [&screen](const std::string& line) { screen.push_back(line); };
    atIdle = [&](int64_t frames) {
        if (frames == 3 && !fs::exists(folder / "states")) {
            fs::create_directories(folder / "states");
            std::ofstream(quickSlotInfo(*theMachine, 1).file) << "not a state";
        }
        if (frames != 5) return;
        const uint8_t* memory = theMachine->board->memory;
        (before.empty() ? before : after).assign(memory, memory + 65536);
        if (session.menu().isOpen() && session.menu().page() == shell::MenuPage::LoadState) {
            shown = session.menu().items();
            if (session.menu().cursor() == 1) reason = session.menu().detail();
            if (session.menu().cursor() == 0) emptyReason = session.menu().detail();
        }
    };
    recordRun({{5, WM_KEYDOWN, kTab},
               {5, WM_KEYDOWN, VK_DOWN},
               {5, WM_KEYDOWN, VK_DOWN},
               {5, WM_KEYDOWN, kEnter},  // Load state
               {5, WM_KEYDOWN, VK_DOWN},
               {5, WM_KEYDOWN, kEnter},  // slot 1
               {5, WM_KEYDOWN, VK_UP},
               {5, WM_KEYDOWN, kEnter},  // slot 0, empty
               {5, WM_KEYDOWN, kTab},
               {8, WM_KEYDOWN, VK_ESCAPE}},
              session, false, /*recorded=*/false);
    atIdle = nullptr;
    quickSlotSettings() = {};
    ASSERT_GE(shown.size(), 2u);
    EXPECT_FALSE(shown[1].enabled);
    EXPECT_EQ(shown[1].label, "1: unusable");
    EXPECT_EQ(shown[0].label, "0: empty");
    EXPECT_EQ(reason, "Slot 1: unusable (not a Kelvoran state)");
    EXPECT_EQ(emptyReason, "Slot 0 is empty");
    EXPECT_NE(messages.str().find("slot 1: state not loaded: "), std::string::npos) << messages.str();
    EXPECT_EQ(screen, (std::vector<std::string>{"Slot 1: state not loaded: not a Kelvoran state", "Slot 0 is empty"}));
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(before == after) << "the refused load changed the machine";
}

// The gamepad alone: Guide opens the menu, the d-pad moves, A chooses, B
// goes back and closes; Start (button 1) meanwhile does not reach the board.
TEST_F(ProgramSessionTest, TheGamepadMovesThroughTheMenu) {
    const auto button = [](int64_t frame, GamepadButton which) {
        return Step{frame, WM_GAMEPAD_BUTTONDOWN, gamepadParam(0, static_cast<int>(which)), 0, true};
    };
    std::vector<Step> steps = {button(5, GamepadButton::Guide)};
    for (int i = 0; i < 6; ++i) steps.push_back(button(5, GamepadButton::DpadDown));
    steps.insert(steps.end(), {button(5, GamepadButton::A), button(5, GamepadButton::DpadLeft),
                               button(5, GamepadButton::Start), button(5, GamepadButton::B),
                               button(5, GamepadButton::B), {20, WM_KEYDOWN, VK_ESCAPE}});
    ProgramSession session;
    session.setMenuAvailable(true);
    const RunResult recorded = recordRun(steps, session);
    EXPECT_EQ(recorded.frames, 20) << "the menu closed again";
    EXPECT_EQ(session.playerSettings().volume, 90);
    EXPECT_FALSE(session.menu().isOpen());
    const std::vector<uint8_t> bytes = readFile(folder / "run.keys");
    const std::string script(bytes.begin(), bytes.end());
    EXPECT_EQ(script.find(" 1\n"), std::string::npos) << "Start reached the board\n" << script;
}

}  // namespace

namespace {

// F10 starts a clip and stops it; the worker's file is a video FFmpeg reads at
// 60 frames a second with its sound, one frame for each frame played, the
// last one the game's picture when the key stopped it. Numbered as the
// screenshots are, never over a file already there; a folder that cannot be
// made refuses the key and says why.
TEST_F(ProgramSessionTest, ClipKeyRecordsTheGameToANumberedVideo) {
    if (!ffmpeg_tools::available()) GTEST_SKIP() << ffmpeg_tools::kMissing;
    const fs::path videos = folder / "videos";
    fs::create_directories(videos);
    std::ofstream(videos / "kelvoran-0001.mp4") << "mine";
    ProgramSession session;
    session.setVideoFolder(videos.string());
    bool marked = false;
    session.setClipListener([&](bool recording) { marked = recording; });
    bool markedMidway = false;
    atIdle = [&](int64_t frames) {
        if (frames == 40) markedMidway = marked;
    };
    constexpr WPARAM kF10 = 0x79;
    const RunResult run = recordRun({{10, WM_KEYDOWN, kF10}, {10, WM_KEYUP, kF10}, {70, WM_KEYDOWN, kF10},
                                     {70, WM_KEYDOWN, VK_ESCAPE}},
                                    session, false, false);
    const std::string clip = (videos / "kelvoran-0002.mp4").string();
    EXPECT_TRUE(markedMidway);
    EXPECT_FALSE(marked);
    EXPECT_EQ(ffmpeg_tools::readBytes((videos / "kelvoran-0001.mp4").string()).size(), 4u);
    std::string said;
    for (const auto& [frame, text] : reports) said += text + "\n";
    EXPECT_NE(said.find("clip saved to " + clip + " (60 frames)\n"), std::string::npos) << said;

    auto streams = ffmpeg_tools::probeStreams(clip);
    EXPECT_EQ(streams["video"]["r_frame_rate"], "60/1");
    EXPECT_EQ(streams["video"]["nb_read_packets"], "60");
    EXPECT_EQ(streams["video"]["width"], "672");
    EXPECT_EQ(streams["audio"]["sample_rate"], "48000");
    // The sound the device mixed while it recorded, not silence.
    const std::vector<int16_t> sound = ffmpeg_tools::decodeSound(clip, (folder / "sound.raw").string());
    EXPECT_GE(sound.size(), 59u * 800);
    EXPECT_TRUE(std::any_of(sound.begin(), sound.end(), [](int16_t sample) { return sample > 500 || sample < -500; }));

    std::vector<uint32_t> last(224 * kPlayfieldRows);
    for (size_t i = 0; i < last.size(); ++i)
        last[i] = uint32_t(run.picture[3 * i]) << 16 | uint32_t(run.picture[3 * i + 1]) << 8 | run.picture[3 * i + 2];
    // The last frame is the picture at the key, closer to it than the one
    // before (the game's small bright text loses some colour to the encoder).
    const std::vector<uint8_t> shown = ffmpeg_tools::scaledRgb(last.data(), 224, kPlayfieldRows, 3);
    const double atKey = ffmpeg_tools::psnr(ffmpeg_tools::decodeFrameRgb(clip, 59, (folder / "frame.rgb").string()), shown);
    EXPECT_GE(atKey, 25.0);
    EXPECT_GT(atKey, ffmpeg_tools::psnr(ffmpeg_tools::decodeFrameRgb(clip, 58, (folder / "frame.rgb").string()), shown));

    ProgramSession refused;
    std::ofstream(folder / "not-a-folder") << "a file";
    refused.setVideoFolder((folder / "not-a-folder" / "videos").string());
    reports.clear();
    recordRun({{5, WM_KEYDOWN, kF10}, {6, WM_KEYDOWN, VK_ESCAPE}}, refused, false, false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second.rfind("clip not started: cannot make the folder ", 0), 0u) << reports[0].second;
}

// Shift+F10 saves what the rewind history holds (here the 90 frames played)
// as a clip at once, without a recording started, while the game plays on:
// a second copy of the program (this binary, see session_tests_main.cpp)
// writes it, and the replay file handed to it is gone after. F10 stays the
// clip key. While a clip is being recorded, or another last-seconds clip is
// being written, the key says so; what keeps the copy from writing the clip
// is told as it tells it.
TEST_F(ProgramSessionTest, ShiftF10SavesTheLastSecondsFromTheRewindHistory) {
    if (!ffmpeg_tools::available()) GTEST_SKIP() << ffmpeg_tools::kMissing;
    const fs::path videos = folder / "videos";
    const fs::path replays = folder / "tmp";
    fs::create_directories(replays);
    const char* const tmpdir = std::getenv("TMPDIR");
    const std::string oldTmpdir = tmpdir != nullptr ? tmpdir : "";
    setenv("TMPDIR", replays.c_str(), 1);
    struct TmpdirBack {
        const char* old;
        ~TmpdirBack() { old != nullptr ? setenv("TMPDIR", old, 1) : unsetenv("TMPDIR"); }
    } tmpdirBack{tmpdir != nullptr ? oldTmpdir.c_str() : nullptr};
    ProgramSession session;
    session.setVideoFolder(videos.string());
    session.setRomSet(KELVORAN_DEMO_ROM_DIR);
    session.setPlayerSettings(shell::PlayerSettings{}, "");
    constexpr WPARAM kF10 = 0x79;
    const RunResult run = recordRun({{90, WM_KEYDOWN, VK_SHIFT},
                                     {90, WM_KEYDOWN, kF10},
                                     {90, WM_KEYUP, VK_SHIFT},  // Shift let go first: F10 comes up as it went down
                                     {90, WM_KEYUP, kF10},
                                     {90, WM_KEYDOWN, VK_SHIFT},  // again before the frame: still at work
                                     {90, WM_KEYDOWN, kF10},
                                     {90, WM_KEYUP, kF10},
                                     {90, WM_KEYUP, VK_SHIFT},
                                     {100, WM_KEYDOWN, kF10},
                                     {105, WM_KEYDOWN, VK_SHIFT},
                                     {105, WM_KEYDOWN, kF10},
                                     {105, WM_KEYUP, kF10},
                                     {105, WM_KEYUP, VK_SHIFT},
                                     {110, WM_KEYDOWN, VK_ESCAPE}},
                                    session, false, false);
    EXPECT_EQ(run.frames, 110);
    const std::string last = (videos / "kelvoran-0001.mp4").string();
    std::string said;
    for (const auto& [frame, text] : reports) said += std::to_string(frame) + ": " + text + "\n";
    EXPECT_NE(said.find("90: saving the last 30 s to " + last + "\n"), std::string::npos) << said;
    EXPECT_NE(said.find("90: last 30 s not saved: the last one is still being written\n"), std::string::npos) << said;
    EXPECT_NE(said.find("105: last 30 s not saved: a clip is being recorded (the clip key stops it)\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("last 1.5 s saved to " + last + " (90 frames)\n"), std::string::npos) << said;
    EXPECT_NE(said.find("100: recording a clip to "), std::string::npos) << said;

    auto streams = ffmpeg_tools::probeStreams(last);
    EXPECT_EQ(streams["video"]["r_frame_rate"], "60/1");
    EXPECT_EQ(streams["video"]["nb_read_packets"], "90");
    EXPECT_EQ(streams["audio"]["sample_rate"], "48000");
    EXPECT_TRUE(fs::is_empty(replays)) << "the replay file was left behind";

    // A ROM set the copy cannot open: its reason, and no clip left.
    ProgramSession missing;
    missing.setVideoFolder(videos.string());
    missing.setRomSet((folder / "no-such-set").string());
    missing.setPlayerSettings(shell::PlayerSettings{}, "");
    reports.clear();
    recordRun({{20, WM_KEYDOWN, VK_SHIFT}, {20, WM_KEYDOWN, kF10}, {22, WM_KEYDOWN, VK_ESCAPE}}, missing, false,
              false);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].second, "saving the last 30 s to " + (videos / "kelvoran-0003.mp4").string());
    EXPECT_EQ(reports[1].second, "last 30 s not saved: Unable to locate game ROM");
    EXPECT_FALSE(fs::exists(videos / "kelvoran-0003.mp4"));
    EXPECT_TRUE(fs::is_empty(replays));

    // With rewind off there is nothing to make it from.
    ProgramSession off;
    off.setVideoFolder(videos.string());
    shell::PlayerSettings noRewind;
    noRewind.rewind = false;
    off.setPlayerSettings(noRewind, "");
    reports.clear();
    recordRun({{5, WM_KEYDOWN, VK_SHIFT}, {5, WM_KEYDOWN, kF10}, {6, WM_KEYDOWN, VK_ESCAPE}}, off, false, false);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, "last 30 s not saved: rewind is off, and its history is what the clip is made from");
}

// The debugger, attached before frame 20, runs to frame 30 and goes back
// frame by frame to frame 27, which runs again; then it lets go. Meanwhile
// the session's count is looked at between frames.
class GoingBack {
public:
    explicit GoingBack(ProgramSession& session) : session_(session) {
        session.setFramesGoneBack([this] { return debugger_ ? debugger_->takeFramesBack() : 0; });
    }
    void look(int64_t frames) {
        if (counts.empty() || counts.back() != frames) counts.push_back(frames);
        if (frames != 20 || debugger_) return;
        debugger_ = std::make_unique<Debugger>(*theMachine->cpuDriver, theMachine->board->memory, &symbols_);
        console_ = std::make_unique<DebugConsole>(*debugger_, *theMachine, symbols_, commands_, answers_);
        session_.setDebugging(true);
        debugger_->attach([this](const StopEvent& event) { console_->onStop(event); }, frames);
    }
    std::vector<int64_t> counts;  // the session's frame count, as it changed

private:
    ProgramSession& session_;
    SymbolTable symbols_;
    std::istringstream commands_{"frame 10\nback frame\nback frame\nback frame\n"};
    std::ostringstream answers_;
    std::unique_ptr<Debugger> debugger_;
    std::unique_ptr<DebugConsole> console_;
};

// Keys for the frames gone back, and a key held across them.
const std::vector<Step> kStepsOverGoingBack = {
    {3, WM_KEYDOWN, VK_RIGHT}, {12, WM_KEYUP, VK_RIGHT}, {22, WM_KEYDOWN, VK_LEFT}, {25, WM_KEYDOWN, '2'},
    {29, WM_KEYUP, VK_LEFT},   {29, WM_KEYDOWN, VK_RIGHT}, {40, WM_KEYUP, VK_RIGHT}, {45, WM_KEYUP, '2'},
    {60, WM_KEYDOWN, VK_ESCAPE},
};

// Gone back to frame 27, the count says 28 frames have run, the recording
// keeps what it had up to frame 27, and what the player holds then is
// recorded before frame 28: the runner, given the script, ends where the
// program did.
TEST_F(ProgramSessionTest, GoingBackInTheDebuggerTakesTheRecordingBackToo) {
    ProgramSession session;
    GoingBack back(session);
    atIdle = [&back](int64_t frames) { back.look(frames); };
    const RunResult recorded = recordRun(kStepsOverGoingBack, session);
    ASSERT_EQ(recorded.frames, 60);
    const auto at30 = std::find(back.counts.begin(), back.counts.end(), 30);
    ASSERT_TRUE(at30 != back.counts.end() && at30 + 1 != back.counts.end());
    EXPECT_EQ(at30[1], 28);

    std::ifstream script(folder / "run.keys");
    const std::string text{std::istreambuf_iterator<char>(script), {}};
    EXPECT_EQ(text.find("29 "), std::string::npos) << "the frames gone back are dropped\n" << text;
    EXPECT_NE(text.find("28 up left\n28 down right\n"), std::string::npos) << text;
    EXPECT_NE(text.find("60 down escape\n"), std::string::npos) << text;
    const RunResult replayed = replay(recorded.frames);
    EXPECT_TRUE(replayed.memory == recorded.memory);
    EXPECT_TRUE(replayed.picture == recorded.picture);
}

// A playback gone back in delivers the keys of the frames run again, and
// ends as the playback that never went back.
TEST_F(ProgramSessionTest, GoingBackInTheDebuggerPlaysTheFramesRunAgainOnceMore) {
    std::ofstream(folder / "play.keys") << "3 down right\n12 up right\n22 down left\n25 down 2\n28 down 3\n"
                                           "29 up left\n29 down right\n30 up 3\n40 up right\n45 up 2\n";
    const auto play = [this](bool goBack) {
        ProgramSession session;
        SessionOptions options;
        options.playbackFile = (folder / "play.keys").string();
        options.romSet = KELVORAN_DEMO_ROM_DIR;
        std::ostringstream said;
        EXPECT_TRUE(setUpSession(session, options, said)) << said.str();
        GoingBack back(session);
        atIdle = [&back, goBack](int64_t frames) {
            if (goBack) back.look(frames);
        };
        RunResult run = recordRun({{60, WM_KEYDOWN, VK_ESCAPE}}, session, false, false);
        atIdle = nullptr;
        EXPECT_EQ(run.frames, 60);
        return run;
    };
    const RunResult straight = play(false);
    const RunResult wentBack = play(true);
    EXPECT_TRUE(wentBack.memory == straight.memory);
    EXPECT_TRUE(wentBack.picture == straight.picture);
}

}  // namespace
