/*
 * Swaps in a handler that only stores the signal's number; the program learns of it by asking
 * caughtStopSignal(). The constructor saves each earlier handler at its signal's index and the
 * destructor restores it from there. That storage is shared by the whole process, so only one
 * StopSignals may be alive at a time.
 */
#include "stop_signals.h"

#include <csignal>
#include <iterator>

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int number) { stopSignal = number; }

#ifdef _WIN32
// Windows has no sigaction and no SIGHUP: the C library's signal() for Ctrl-C
// and SIGTERM.
constexpr int kSignals[] = {SIGINT, SIGTERM};
void (*previous[std::size(kSignals)])(int) = {};
#ifndef SIGHUP
#define SIGHUP 1
#endif
#else
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(kSignals)] = {};
#endif

}  // namespace

#ifdef _WIN32
StopSignals::StopSignals() {
    stopSignal = 0;
    for (size_t i = 0; i < std::size(kSignals); ++i) previous[i] = std::signal(kSignals[i], onStopSignal);
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) std::signal(kSignals[i], previous[i]);
}
#else
StopSignals::StopSignals() {
    // Cleared before the handlers go in: a signal that arrives while they are being installed is
    // then kept.
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
}
#endif

int caughtStopSignal() { return stopSignal; }

const char* signalName(int number) {
    switch (number) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}
