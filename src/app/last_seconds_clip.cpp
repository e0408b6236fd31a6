#include "app/last_seconds_clip.h"

#include <cstdio>
#include <memory>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "board/board_inputs.h"
#include "emulator/emulator.h"
#include "video_file/video_writer.h"

bool LastSecondsClip::rebuild(Emulator& core, const Replay& replay, const FrameSink& sink, std::string* error) {
    std::string reason;
    if (!core.loadState(replay.state.data(), replay.state.size(), &reason)) {
        *error = "the oldest kept state did not load: " + reason;
        return false;
    }
    for (size_t i = 0; i < replay.notes.size(); ++i) {
        core.setInputs(unpackBoardInputs(static_cast<uint8_t>(replay.notes[i])));
        // Sound is made only for the frames the clip holds; the mixer moves
        // on by the others all the same.
        core.setSoundHeard(i >= replay.lead);
        core.runFrameAlone();
        if (i < replay.lead) continue;
        if (!sink(core.picture(), core.sound(), Emulator::kSamplesPerFrame)) break;
    }
    return true;
}

LastSecondsClip::LastSecondsClip() = default;

LastSecondsClip::~LastSecondsClip() { wait(); }

void LastSecondsClip::start(Replay replay, std::string path) {
    path_ = std::move(path);
    thread_ = std::thread([this, replay = std::move(replay)] { work(replay); });
}

std::optional<std::string> LastSecondsClip::outcome() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_) return std::nullopt;
    return result_;
}

void LastSecondsClip::wait() {
    if (thread_.joinable()) thread_.join();
}

void LastSecondsClip::work(const Replay& replay) {
#if defined(__linux__)
    // The encoder's threads, started from this one, take its niceness: the
    // seconds of encoding at full speed give way to the game's frames.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    std::string error;
    bool written = false;
    int64_t frames = 0;
    {
        // The worker's own machine, on its own in-memory platform.
        std::unique_ptr<Emulator> core = Emulator::open(replay.romSet, &error);
        video_file::VideoWriter video;
        const video_file::VideoSettings settings{.width = Emulator::kPictureWidth,
                                                 .height = Emulator::kPictureHeight,
                                                 .scale = 3,
                                                 .sampleRate = static_cast<int>(Emulator::kSampleRate)};
        if (core != nullptr && video.open(path_, settings, &error)) {
            const bool rebuilt = rebuild(
                *core, replay,
                [&](const uint32_t* picture, const int16_t* samples, size_t count) {
                    return video.addFrame(picture, samples, count);
                },
                &error);
            frames = video.framesWritten();
            written = rebuilt && frames > 0 && video.finish(&error) && video.commit(&error);
            if (rebuilt && frames == 0 && error.empty()) error = "no frame was kept";
            if (!written) video.discard();
        }
    }
    if (!written) std::remove(path_.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    if (written) {
        char seconds[32];
        if (frames % 60 == 0) std::snprintf(seconds, sizeof seconds, "%d", static_cast<int>(frames / 60));
        else std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(frames) / 60);
        result_ = "last " + std::string(seconds) + " s saved to " + path_ + " (" + std::to_string(frames) + " frames)";
    } else {
        result_ = "last 30 s not saved: " + error;
    }
    done_ = true;
}
