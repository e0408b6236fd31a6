#include "platform/headless/headless_counter.h"

namespace platform {

bool HeadlessCounter::QueryPerformanceFrequency(int64_t* frequency) {
    *frequency = frequency_;
    return true;
}

bool HeadlessCounter::QueryPerformanceCounter(int64_t* count) {
    *count = value_;
    value_ += autoAdvance_;
    ++samples_;
    return true;
}

void HeadlessCounter::Sleep(DWORD milliseconds) {
    value_ += static_cast<int64_t>(milliseconds) * frequency_ / 1000;
    ++sleeps_;
    sleptMilliseconds_ += milliseconds;
}

}  // namespace platform
