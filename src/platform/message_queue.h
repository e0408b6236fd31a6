// The thread's message queue as both backends keep it: messages in arrival
// order, taken first-match by window and message range, in storage reserved up
// front so posting allocates nothing while frames run.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/window_system.h"

namespace platform {

// A PeekMessageA range of 0..0 means every message.
inline bool inMessageFilter(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

class MessageQueue {
public:
    // As on Windows, a queue holds at most this many; posting to a full one fails.
    static constexpr size_t kCapacity = 10000;

    MessageQueue() { messages_.reserve(kCapacity); }

    bool full() const { return messages_.size() >= kCapacity; }
    size_t size() const { return messages_.size(); }

    bool push(const MSG& message) {
        if (full()) return false;
        messages_.push_back(message);
        return true;
    }

    // The first message for `window` (null: any) within the range, removed if asked.
    bool take(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
        for (auto it = messages_.begin(); it != messages_.end(); ++it) {
            if (window != nullptr && it->hwnd != window) continue;
            if (!inMessageFilter(it->message, filterMin, filterMax)) continue;
            *message = *it;
            if (remove) messages_.erase(it);
            return true;
        }
        return false;
    }

    // A destroyed window's waiting messages go with it.
    void discardFor(HWND window) {
        std::erase_if(messages_, [window](const MSG& message) { return message.hwnd == window; });
    }

private:
    std::vector<MSG> messages_;
};

}  // namespace platform
