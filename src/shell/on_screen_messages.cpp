/*
 * Keeps a short queue of timed texts and two marks, with a revision number that goes up when they
 * change. There is no timer: expiry is noticed, and raises the revision, only when shown(),
 * empty() or revision() is next called.
 */
#include "shell/on_screen_messages.h"

#include <algorithm>

namespace shell {

int64_t OnScreenMessages::now() {
    int64_t count = 0;
    clock_.QueryPerformanceCounter(&count);
    return count;
}

void OnScreenMessages::show(std::string text, int64_t milliseconds) {
    int64_t frequency = 0;
    clock_.QueryPerformanceFrequency(&frequency);
    // The deadline is in counter ticks: at 1,000,000 ticks a second, 2000 milliseconds add
    // 2,000,000. Multiplying before dividing keeps the precision of frequencies that are not
    // multiples of 1000.
    messages_.push_back({std::move(text), now() + milliseconds * frequency / 1000});
    while (messages_.size() > kMostShown) messages_.pop_front();
    ++revision_;
}

void OnScreenMessages::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    ++revision_;
}

void OnScreenMessages::setRecording(bool recording) {
    if (recording == recording_) return;
    recording_ = recording;
    ++revision_;
}

void OnScreenMessages::takeDownExpired() {
    if (messages_.empty()) return;
    const int64_t at = now();
    // Each message keeps its own time: a long one put up first outlasts a short one after it.
    const auto gone = std::remove_if(messages_.begin(), messages_.end(),
                                     [at](const Message& message) { return at >= message.until; });
    if (gone == messages_.end()) return;
    messages_.erase(gone, messages_.end());
    ++revision_;
}

std::vector<std::string> OnScreenMessages::shown() {
    takeDownExpired();
    std::vector<std::string> texts;
    texts.reserve(messages_.size());
    for (const Message& message : messages_) texts.push_back(message.text);
    return texts;
}

bool OnScreenMessages::empty() {
    takeDownExpired();
    return messages_.empty() && !paused_ && !recording_;
}

uint64_t OnScreenMessages::revision() {
    takeDownExpired();
    return revision_;
}

}  // namespace shell
