// SIGINT and SIGTERM while a SignalsEndProcess exists: the process ends with
// its code; before and after, the handlers the process had apply, and a
// signal it was started with ignored stays ignored.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/sdl/signals_end_process.h"

using platform::SignalsEndProcess;

namespace {

volatile sig_atomic_t caught = 0;
extern "C" void noteSignal(int signal) { caught = signal; }

class SignalsEndProcessTest : public testing::TestWithParam<int> {};

TEST_P(SignalsEndProcessTest, EndsTheProcessWithItsCodeOnlyWhileItExists) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            const SignalsEndProcess scope(7);
            raise(signal);
        },
        testing::ExitedWithCode(7), "");

    // Afterwards the process's own handler is back.
    struct sigaction noting {}, previous {};
    noting.sa_handler = noteSignal;
    sigemptyset(&noting.sa_mask);
    ASSERT_EQ(sigaction(signal, &noting, &previous), 0);
    { const SignalsEndProcess scope(7); }
    caught = 0;
    raise(signal);
    EXPECT_EQ(caught, signal);
    sigaction(signal, &previous, nullptr);
}

TEST_P(SignalsEndProcessTest, AnIgnoredSignalStaysIgnored) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            ::signal(signal, SIG_IGN);
            const SignalsEndProcess scope(7);
            raise(signal);
            _exit(3);
        },
        testing::ExitedWithCode(3), "");
}

// SDL shows its X11 box from a forked child; killing the program must take
// the box with it.
TEST(SignalsEndProcessFork, AChildForkedMeanwhileEndsWithTheProcess) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_EXIT(
        {
            const SignalsEndProcess scope(7);
            const pid_t child = fork();
            if (child == 0) {
                // Holding none of the test's pipes, so only its life counts.
                for (int fd = 3; fd < 1024; ++fd) close(fd);
                for (;;) pause();
            }
            (void)!write(pipeEnds[1], &child, sizeof child);
            raise(SIGTERM);
        },
        testing::ExitedWithCode(7), "");
    close(pipeEnds[1]);
    pid_t child = 0;
    ASSERT_EQ(read(pipeEnds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    close(pipeEnds[0]);
    // Gone, or a zombie waiting for a reaper: not running any more.
    bool running = true;
    for (int i = 0; i < 500 && running; ++i) {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string pid, name, state;
        running = stat >> pid >> name >> state && state != "Z";
        if (running) usleep(10000);
    }
    EXPECT_FALSE(running) << "the child " << child << " outlived its parent";
    if (running) kill(child, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalsEndProcessTest, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
