#include "platform/sdl/signals_end_process.h"

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

namespace platform {

#ifndef _WIN32

namespace {

volatile sig_atomic_t exitCodeOnSignal = 1;
volatile sig_atomic_t scopeActive = 0;

// Only _exit: nothing else is safe to call from a handler.
extern "C" void endProcess(int) { _exit(exitCodeOnSignal); }

volatile pid_t forkingProcess = 0;

extern "C" void noteForkingProcess() { forkingProcess = getpid(); }

// In a child forked while a scope is active (a helper that shows the box):
// killed when the parent goes, however it goes.
extern "C" void endWithParent() {
#ifdef __linux__
    if (scopeActive == 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != forkingProcess) _exit(exitCodeOnSignal);  // it went before the request
#endif
}

void registerForkHandlers() {
    static const bool registered = pthread_atfork(noteForkingProcess, nullptr, endWithParent) == 0;
    (void)registered;
}

}  // namespace

SignalsEndProcess::SignalsEndProcess(int exitCode) {
    exitCodeOnSignal = exitCode;
    registerForkHandlers();
    struct sigaction ending {};
    ending.sa_handler = endProcess;
    sigemptyset(&ending.sa_mask);
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        installed_[i] = sigaction(kSignals[i], &ending, &previous_[i]) == 0;
    }
    scopeActive = 1;
}

SignalsEndProcess::~SignalsEndProcess() {
    scopeActive = 0;
    for (int i = 0; i < 2; ++i) {
        if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    }
}

#else

SignalsEndProcess::SignalsEndProcess(int) {}
SignalsEndProcess::~SignalsEndProcess() = default;

#endif

}  // namespace platform
