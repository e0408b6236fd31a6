// What the program has to tell the player on screen, drawn over the picture:
// the outcome of each action for a short while, the start-up problems a
// little longer, and a mark that stays while the program is paused. Timed on
// the program's own performance counter, so that tests drive it with the
// headless counter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/performance_counter.h"

namespace shell {

class OnScreenMessages {
public:
    static constexpr int64_t kActionMilliseconds = 2000;   // an action's outcome
    static constexpr int64_t kStartupMilliseconds = 5000;  // the config file's problems
    // More at once would cover the picture; the oldest make way.
    static constexpr size_t kMostShown = 5;

    explicit OnScreenMessages(platform::PerformanceCounter& clock) : clock_(clock) {}

    // Puts `text` up for `milliseconds` from now, below those already up.
    void show(std::string text, int64_t milliseconds = kActionMilliseconds);
    void setPaused(bool paused);
    // A clip is being recorded: a mark in the corner (never in the clip).
    void setRecording(bool recording);

    // The messages up now, oldest first; those whose time is over are taken down.
    std::vector<std::string> shown();
    bool paused() const { return paused_; }
    bool recording() const { return recording_; }
    // Nothing to draw: no message is up and the program is not paused.
    bool empty();
    // Changes whenever shown() or paused() would answer differently from
    // before (after the messages whose time is over are taken down), and only
    // then: a picture that is not redrawn every frame is redrawn when it does.
    uint64_t revision();

private:
    struct Message {
        std::string text;
        int64_t until;  // counter value at which it goes
    };

    int64_t now();
    void takeDownExpired();

    platform::PerformanceCounter& clock_;
    std::deque<Message> messages_;
    bool paused_ = false;
    bool recording_ = false;
    uint64_t revision_ = 0;
};

}  // namespace shell
