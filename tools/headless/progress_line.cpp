/*
 * Throttles progress output by the steady clock: a write is held back until the run is two seconds
 * old, later ones are spaced a quarter second apart, and the first sets written_, without which
 * finish prints nothing.
 */
#include "progress_line.h"

#include <utility>

namespace {

constexpr auto kQuietStart = std::chrono::seconds(2);
constexpr auto kInterval = std::chrono::milliseconds(250);

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, bool shown, std::string what, int64_t totalFrames)
    : out_(out), shown_(shown), what_(std::move(what)), totalFrames_(totalFrames), start_(Clock::now()) {}

void ProgressLine::update(int64_t framesDone) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < kQuietStart || (written_ && now - lastWritten_ < kInterval)) return;
    write(framesDone, now);
}

void ProgressLine::finish(int64_t framesDone) {
    if (!written_) return;
    write(framesDone, Clock::now());
    out_ << "\n" << std::flush;
}

void ProgressLine::write(int64_t framesDone, Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The average since construction, not the current speed: 600 frames in 3 seconds print 200.
    // Zero elapsed time prints 0 instead of dividing by it.
    const auto perSecond = static_cast<int64_t>(seconds > 0 ? framesDone / seconds : 0);
    // Spaces after the figures wipe what a longer line before left.
    out_ << "\rkelvoran-headless: " << what_ << ": frame " << framesDone << " / " << totalFrames_ << ", "
         << perSecond << " frames a second   " << std::flush;
    lastWritten_ = now;
    written_ = true;
}
