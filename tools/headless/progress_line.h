// How far a long run has got, on one line of a terminal rewritten in place:
// frames done out of all of them and how many a second go by. Shown only to
// a person watching (a terminal) and only once the run has taken a couple of
// seconds, so short runs, tests and pipes never see it.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

class ProgressLine {
public:
    // `shown`: the stream is a terminal. `what` starts the line ("--video").
    ProgressLine(std::ostream& out, bool shown, std::string what, int64_t totalFrames);
    // After each frame; reads the clock, writes a few times a second at most.
    void update(int64_t framesDone);
    // Ends the line (when one was written) with the last figures.
    void finish(int64_t framesDone);

private:
    void write(int64_t framesDone, std::chrono::steady_clock::time_point now);

    using Clock = std::chrono::steady_clock;
    std::ostream& out_;
    bool shown_;
    std::string what_;
    int64_t totalFrames_;
    Clock::time_point start_;
    Clock::time_point lastWritten_{};
    bool written_ = false;
};
