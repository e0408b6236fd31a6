// The clip key: the game as it is played, written to a video while it goes.
//
// After each frame the frame's thread hands over the playfield the game's
// display drew (through its palette) and the frame's worth of the sound the
// sound device mixed (a copy taken as it is played, see platform/soft/
// sound_tap.h); a worker thread encodes them. The queue between the two is
// bounded: when it is full the clip stops, and says so, rather than hold up
// the game.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ClipRecording {
public:
    // About two seconds of frames; a queue that fills is an encoder that
    // cannot keep up.
    static constexpr size_t kQueuedFrames = 120;

    struct Frame {
        std::vector<uint32_t> picture;  // the playfield, 0x00RRGGBB
        std::vector<int16_t> samples;
    };

    ClipRecording();
    ~ClipRecording();
    ClipRecording(const ClipRecording&) = delete;
    ClipRecording& operator=(const ClipRecording&) = delete;

    // Opens the video at `path` for sound at `sampleRate` and starts the
    // worker. False, with why, when it cannot be.
    bool start(const std::string& path, int sampleRate, std::string* error);
    // False when the queue is full: the clip then ends with the frames it has.
    bool addFrame(Frame frame);
    // No more frames; the worker writes what is queued and closes the file.
    void stop();
    bool stopping() const { return stopping_; }
    // Once the worker has closed the file: what to tell the player. Nothing
    // while it is still at work.
    std::optional<std::string> outcome();
    // Waits for the worker: the program is ending.
    void wait();
    const std::string& path() const { return path_; }

private:
    void work();

    struct Writer;
    std::unique_ptr<Writer> writer_;
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Frame> queue_;
    bool stopping_ = false;
    bool done_ = false;
    std::string result_;
    std::thread thread_;
};
