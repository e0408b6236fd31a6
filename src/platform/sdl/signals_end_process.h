// While one of these exists, SIGINT and SIGTERM end the process at once with
// a given exit code, and a process forked meanwhile ends with it. SDL turns
// both signals into a quit event, which a modal message box's own loop never
// looks at, and on X11 it shows the box from a forked child: without this,
// Ctrl-C could not end the program while a box waits for its button, and a
// box whose program was killed would stay on the screen. A signal the process
// was started with ignored stays ignored; the previous handlers come back
// when the scope ends.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

namespace platform {

class SignalsEndProcess {
public:
    explicit SignalsEndProcess(int exitCode);
    ~SignalsEndProcess();
    SignalsEndProcess(const SignalsEndProcess&) = delete;
    SignalsEndProcess& operator=(const SignalsEndProcess&) = delete;

#ifndef _WIN32
private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    struct sigaction previous_[2] = {};
    bool installed_[2] = {};
#endif
};

}  // namespace platform
