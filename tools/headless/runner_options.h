// The command line of kelvoran-headless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunnerOptions {
    std::string romDirectory = ".";
    int64_t frames = 60;
    std::optional<std::string> inputScript;
    std::optional<std::string> playback;    // a replay link, or its text
    std::optional<std::string> replayLink;  // where the run's replay link is written
    bool framesGiven = false;               // --frames on the command line (a replay has its own)
    std::optional<std::string> screenshot;
    std::optional<std::string> memoryDump;
    std::optional<std::string> wav;
    std::optional<std::string> loadState;
    std::optional<std::string> saveState;
    std::optional<std::string> video;
    int64_t videoScale = 3;  // each pixel of the playfield a square of videoScale x videoScale
    std::vector<std::string> labels;  // for --debug, each read as its content shows
    bool debug = false;                 // the console debugger on stdin
    bool watch = false;   // the ROM set read again when its files change
    bool strict = false;  // a program stopped on an unrecognised instruction fails the run
    bool help = false;
};

// With --watch the files are looked at every this many frames of the run, so
// that what a run picks up depends on its frames alone.
constexpr int64_t kWatchFrames = 30;

constexpr int64_t kMaxFrames = 1000000;  // about four and a half hours of emulated time

// The runner's exit codes.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;         // start-up failure, unwritable output
constexpr int kExitBadCommandLine = 2;  // also two options on one file, a bad key script or state
constexpr int kExitProgramStopped = 3;  // with --strict: the program met an unrecognised instruction

extern const char* const kRunnerUsage;

// Parses the arguments after the program name. On a bad command line gives
// nothing and a one-line reason in *error.
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& arguments, std::string* error);
