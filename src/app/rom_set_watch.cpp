/*
 * Keeps the ROM set reloader from being polled at every frame, and hangs that poll between a
 * session's frames. A call returns none until the next look is due; then the due time moves on and
 * the reloader decides. After a reload the rewind history goes first, then the callback runs, and
 * the report comes last. Another outcome that is not none is only reported.
 */
#include "app/rom_set_watch.h"

#include <functional>
#include <utility>

#include "app/program_session.h"
#include "platform/performance_counter.h"

PacedRomSetWatch::PacedRomSetWatch(platform::PerformanceCounter& clock, std::string romSet,
                                   std::vector<std::string> alsoWatched)
    : clock_(clock), reloader_(std::move(romSet), std::move(alsoWatched)) {
    // Without a usable frequency the period stays at 1 tick. At 10,000,000 ticks a second it is
    // 2,500,000.
    int64_t frequency = 0;
    if (clock_.QueryPerformanceFrequency(&frequency) && frequency >= kLooksPerSecond)
        period_ = frequency / kLooksPerSecond;
    nextLook_ = now() + period_;
}

int64_t PacedRomSetWatch::now() const {
    int64_t count = 0;
    clock_.QueryPerformanceCounter(&count);
    return count;
}

RomSetReloader::Outcome PacedRomSetWatch::betweenFrames(Emulator& core, std::string* message) {
    const int64_t at = now();
    if (at < nextLook_) return RomSetReloader::Outcome::none;
    // Counted from this look and not from the missed due time, so a long pause is followed by one
    // look, not a burst.
    nextLook_ = at + period_;
    return reloader_.poll(core, message);
}

void watchBetweenFrames(ProgramSession& session, PacedRomSetWatch& watch,
                        std::function<void(const std::string&)> report, std::function<void()> afterReload) {
    session.highScores().setReplay(true);
    // Session and watch are held by reference: both must outlive the callback.
    session.setBetweenFrames([&session, &watch, report = std::move(report), afterReload = std::move(afterReload)] {
        Emulator* core = session.emulator();
        if (core == nullptr) return;
        std::string message;
        const RomSetReloader::Outcome outcome = watch.betweenFrames(*core, &message);
        if (outcome == RomSetReloader::Outcome::none) return;
        if (outcome == RomSetReloader::Outcome::reloaded) {
            session.rewind().forget();
            if (afterReload) afterReload();
        }
        report(message);
    });
}
