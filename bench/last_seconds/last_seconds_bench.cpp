// The last-seconds key beside a game paced at 60 Hz: our game is played on
// this thread (the state kept, the frame run, as the program does) until the
// history holds more than 30 s, then paced on a steady clock; the key hands
// the history to a second copy of this binary (started as the program starts
// itself, and answering the same command line), and the game goes on until
// the file is written.
// Prints the key's own time on the frame's thread, the time from the key to
// the file, and how late the paced frames were meanwhile (a frame is late
// when its work ends after the moment the next one should start).
//
// usage: last_seconds_bench [OUTPUT.mp4]   (default: a file in /tmp)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/last_seconds_clip.h"
#include "app/rewind_keys.h"
#include "emulator/emulator.h"
#include "shell/player_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

FrameInputs inputsOf(int frame) {
    FrameInputs inputs;
    inputs.button3 = frame >= 10 && frame < 12;
    inputs.button1 = (frame >= 20 && frame < 22) || (frame >= 180 && frame % 40 < 25);
    inputs.right = frame >= 190 && frame % 120 < 50;
    inputs.left = frame >= 190 && frame % 120 >= 70;
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> written = LastSecondsClip::runWriterOption(argc, argv)) return *written;
    const std::string path = argc > 1 ? argv[1] : "/tmp/kelvoran-last-seconds-bench-" + std::to_string(getpid()) + ".mp4";
    std::string error;
    auto core = Emulator::open(KELVORAN_GAME_ROM_DIR, &error);
    if (core == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    RewindKeys rewind;
    const RewindKeys::Reporter report = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    rewind.configure(shell::PlayerSettings{}, report);
    int frame = 0;
    auto play = [&] {
        core->setInputs(inputsOf(frame));
        rewind.keep(*core, report);
        core->runFrame();
        ++frame;
    };
    // More than the clip holds, unpaced.
    while (frame < static_cast<int>(LastSecondsClip::kFrames) + 300) play();

    std::printf("load average at start: ");
    std::fflush(stdout);
    std::system("cut -d' ' -f1-3 /proc/loadavg | tr -d '\\n'");
    std::printf(", %u cores\n", std::thread::hardware_concurrency());

    const Clock::time_point key = Clock::now();
    LastSecondsClip::Replay replay;
    replay.romSet = KELVORAN_GAME_ROM_DIR;
    if (!rewind.replay(LastSecondsClip::kFrames, &replay.state, &replay.notes, &replay.lead, report)) return 1;
    std::remove(path.c_str());
    std::ofstream{path};  // the program makes the numbered file first
    LastSecondsClip clip;
    if (!clip.start(replay, path, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const Clock::time_point handed = Clock::now();

    // Paced on from the key until the copy is done.
    const auto period = std::chrono::nanoseconds(1'000'000'000 / 60);
    Clock::time_point next = handed;
    std::vector<double> work;
    int late = 0;
    double worstLate = 0;
    std::optional<std::string> outcome;
    while (!(outcome = clip.outcome())) {
        next += period;
        const Clock::time_point start = Clock::now();
        play();
        const Clock::time_point end = Clock::now();
        work.push_back(msBetween(start, end));
        if (end > next) {
            ++late;
            worstLate = std::max(worstLate, msBetween(next, end));
            next = end;  // a late frame starts the next at once
        }
        std::this_thread::sleep_until(next);
    }
    const Clock::time_point written = Clock::now();
    clip.wait();
    std::sort(work.begin(), work.end());
    std::printf("%s\n", outcome->c_str());
    std::printf("the key on the frame's thread: %.2f ms\n", msBetween(key, handed));
    std::printf("key to file written (30 s, 1800 frames): %.2f s\n", msBetween(key, written) / 1000);
    std::printf("frames played meanwhile: %zu, late: %d (worst %.2f ms past its slot)\n", work.size(), late, worstLate);
    if (!work.empty())
        std::printf("a frame's work: median %.3f ms, max %.3f ms\n", work[work.size() / 2], work.back());
    std::remove(path.c_str());
    return 0;
}
