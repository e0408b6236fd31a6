// The signals that end a run after the frame under way, with its outputs
// complete: SIGINT, SIGTERM and SIGHUP (Ctrl-C and SIGTERM on Windows). The
// signal's number is kept for the exit code.
#pragma once

class StopSignals {
public:
    // Takes the signals over for the run and clears any caught before;
    // gives them back as they were.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
};

// The signal caught since the run began, or 0.
int caughtStopSignal();

// "SIGINT", "SIGTERM", "SIGHUP", or "a signal".
const char* signalName(int number);
