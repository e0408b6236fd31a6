// The command line of the player's program, independent of any window system:
//   kelvoran [ROMSET] [--window | --fullscreen] [--scale N] [--mute]
//            [--no-frame-rate-line] [--scanlines] [--vsync]
//            [--record FILE | --playback FILE|LINK | --watch] [--help] [--version]
//            and, for the SDL program's debugger, [--labels FILE]...
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PlayerOptions {
    std::string romSet;       // a folder or a .zip archive; empty: the current directory
    bool window = false;      // false: full screen
    int scale = 0;            // whole-number picture scale in a window; 0: the largest that fits
    // --window, --fullscreen or --scale was given: for this run they count,
    // not the config file's [video] window and scale.
    bool displayGiven = false;
    bool mute = false;
    bool frameRateLine = true;  // the frame-rate line under the playfield
    bool scanlines = false;
    bool vsync = false;
    std::string recordFile;    // key script to write; empty: none
    std::string playbackFile;  // key script to play back; empty: none
    std::vector<std::string> labelsFiles;  // names for the debugger, each file read as its content shows
    bool watch = false;        // the ROM set (and the labels) read again when the files change
    bool help = false;
    bool version = false;
};

constexpr int kMaxScale = 16;
constexpr int kUsageExitCode = 2;     // a bad command line
constexpr int kStartupExitCode = 1;   // the emulator could not start
constexpr int kRecordingExitCode = 3; // the run went on, but its --record file could not be written

// --help's text, with the options only one program has (`programOptions`,
// lines like the others) among the others, before --help and the exit codes.
std::string playerUsage(const std::string& programOptions = "");

// Parses the arguments after the program name. On a bad command line gives
// nothing and a one-line reason in *error.
std::optional<PlayerOptions> parsePlayerOptions(const std::vector<std::string>& arguments, std::string* error);
