// Runs the frame clock on SDL's performance counter, with real sleeps, for a
// number of seconds. Each frame first does a fixed amount of busy work (a
// stand-in for emulating and presenting it), then waits. Prints the spread of
// the frame start times (the end of each wait) and the process's CPU time.
//
// usage: pacing_bench [SECONDS] [WORK_MICROSECONDS]   (defaults: 60, 2000)
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "machine/frame_clock.h"
#include "platform/sdl/sdl_performance_counter.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const int64_t workMicroseconds = argc > 2 ? std::atoll(argv[2]) : 2000;

    platform::SdlPerformanceCounter counter;
    FrameClock clock(counter);
    clock.start();
    const int64_t frequency = clock.counterFrequency;
    const int64_t workTicks = workMicroseconds * frequency / 1000000;
    const int frames = static_cast<int>(seconds * 60);
    std::vector<int64_t> starts;
    starts.reserve(frames);
    int32_t shown = 0;

    const double cpuBefore = cpuSeconds();
    int64_t now = 0;
    counter.QueryPerformanceCounter(&now);
    const int64_t wallBefore = now;
    for (int frame = 0; frame < frames; ++frame) {
        int64_t workStart = 0;
        counter.QueryPerformanceCounter(&workStart);
        do counter.QueryPerformanceCounter(&now);
        while (now - workStart < workTicks);
        clock.wait();
        starts.push_back(clock.paceNow);
        clock.count(shown);
    }
    counter.QueryPerformanceCounter(&now);
    const double wall = static_cast<double>(now - wallBefore) / frequency;
    const double cpu = cpuSeconds() - cpuBefore;

    // Intervals between frame starts, in milliseconds.
    double sum = 0;
    double sumSquares = 0;
    double longest = 0;
    double shortest = 1e9;
    for (size_t i = 1; i < starts.size(); ++i) {
        const double interval = 1000.0 * static_cast<double>(starts[i] - starts[i - 1]) / frequency;
        sum += interval;
        sumSquares += interval * interval;
        longest = std::max(longest, interval);
        shortest = std::min(shortest, interval);
    }
    const double count = static_cast<double>(starts.size() - 1);
    const double mean = sum / count;
    const double deviation = std::sqrt(std::max(0.0, sumSquares / count - mean * mean));
    const double workShare = 100.0 * static_cast<double>(workMicroseconds) * frames / 1e6 / wall;

    std::printf("frames %d in %.2f s, readout %d\n", frames, wall, shown);
    std::printf("frame interval: mean %.3f ms, standard deviation %.3f ms, shortest %.3f ms, longest %.3f ms\n",
                mean, deviation, shortest, longest);
    std::printf("cpu %.1f %% of one core (%.1f %% the busy work, %.1f %% the waiting)\n", 100.0 * cpu / wall,
                workShare, 100.0 * cpu / wall - workShare);
    return 0;
}
