#include "romset/failure_message.h"

#include <cstdio>

namespace romset {

namespace {

constexpr size_t kMessageCapacity = 4352;  // a full path and its reason fit

}  // namespace

// Fixed buffers rather than strings: a pointer handed out is never freed or
// moved, whatever happens later.
const char* twoLineMessage(const char* message, const std::string& detail) {
    thread_local char held[kHeldMessages][kMessageCapacity];
    thread_local int next = 0;
    char* text = held[next];
    next = (next + 1) % kHeldMessages;
    std::snprintf(text, kMessageCapacity, "%s\n%s", message != nullptr ? message : "", detail.c_str());
    return text;
}

}  // namespace romset
