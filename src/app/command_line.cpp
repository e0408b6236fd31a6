/*
 * Turns the player's arguments into PlayerOptions, or into a reason for refusing them, and builds
 * the usage text. parsePlayerOptions() first registers each option with the address that receives
 * its value, then parses, then checks the combinations the parser is not told about, and last
 * derives the settings that follow from several options. The first failed check ends the work, so
 * one reason is reported at a time.
 */
#include "app/command_line.h"

#include "command_line/parser.h"
#include "command_line/whole_number.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvoran [ROMSET] [--window | --fullscreen] [--scale N] [--mute]\n"
    "                [--no-frame-rate-line] [--scanlines] [--vsync]\n"
    "                [--record FILE | --playback FILE|LINK | --watch] [--help] [--version]\n"
    "\n"
    "Runs the emulator on a ROM set: a folder holding the nine ROM files (or any one\n"
    "of them, for its folder), or a .zip archive holding them at its root or in its\n"
    "one top folder (names in any case). Without ROMSET, the files are read from the\n"
    "current folder, or, when none of them is there, from the game installed with\n"
    "the program (Deep Lantern).\n"
    "\n"
    "  --fullscreen   fill the screen (the default)\n"
    "  --window       run in a window that can be moved and resized\n"
    "  --scale N      show the picture N times its size, 1 to 16 (in a window; implies --window)\n"
    "  --mute         run without sound\n"
    "  --no-frame-rate-line  show the playfield alone, without the frame-rate line\n"
    "  --scanlines    darken every other line of the picture (at 2x and more)\n"
    "  --vsync        show each frame in step with the display's refresh\n"
    "  --watch        read the ROM set again when its files change (a game rebuilt in\n"
    "                 another terminal) and start the new program, within a second\n"
    "  --record FILE  write what reaches the board (joystick, buttons, resets, turbo),\n"
    "                 frame by frame, as a key script for kelvoran-headless --input\n"
    "  --playback FILE|LINK  play such a key script, or a replay link, back\n"
    "%s"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit codes: 0 after a normal quit, 1 when the emulator cannot start (the\n"
    "message says which file and why), 2 for a bad command line.\n";

}  // namespace

// The text is cut at the %s marker and programOptions goes in its place; the + 2 skips the marker.
// The marker must stay in kUsage, and programOptions must end its own last line, as --help follows
// directly.
std::string playerUsage(const std::string& programOptions) {
    const std::string usage = kUsage;
    const size_t at = usage.find("%s");
    return usage.substr(0, at) + programOptions + usage.substr(at + 2);
}

std::optional<PlayerOptions> parsePlayerOptions(const std::vector<std::string>& arguments, std::string* error) {
    PlayerOptions options;
    // Kept out of the result: it serves only the conflict checks and displayGiven below.
    bool fullscreen = false;
    std::vector<std::string> romSets;
    command_line::Parser parser(&options.help, &options.version);
    parser.flag("--window", &options.window);
    parser.flag("--fullscreen", &fullscreen);
    parser.flag("--mute", &options.mute);
    bool noFrameRateLine = false;
    parser.flag("--no-frame-rate-line", &noFrameRateLine);
    parser.flag("--scanlines", &options.scanlines);
    parser.flag("--vsync", &options.vsync);
    parser.flag("--watch", &options.watch);
    // Given twice, the last scale counts; an empty one is a wrong number.
    CLI::Option* scale =
        parser.value("--scale", &options.scale, {.missing = "--scale needs a number", .emptyAllowed = true});
    scale->transform(
        command_line::wholeNumber(1, kMaxScale, "--scale needs a whole number from 1 to " + std::to_string(kMaxScale)));
    parser.value("--record", &options.recordFile,
                 {.missing = "--record needs a file", .givenTwice = "--record given twice"});
    parser.value("--playback", &options.playbackFile,
                 {.missing = "--playback needs a file or a replay link", .givenTwice = "--playback given twice"});
    parser.values("--labels", &options.labelsFiles, {.missing = "--labels needs a file"});
    parser.operands(&romSets);

    // Writes through error without a test, so the caller must pass a valid pointer.
    auto refuse = [&](std::string reason) -> std::optional<PlayerOptions> {
        *error = std::move(reason);
        return std::nullopt;
    };
    if (auto reason = parser.parse(arguments)) return refuse(*reason);
    if (romSets.size() > 1) return refuse("more than one ROM set given ('" + romSets[0] + "' and '" + romSets[1] + "')");
    // With no operand romSet keeps its default; an empty name is refused, not taken as none given.
    if (!romSets.empty()) {
        if (romSets[0].empty()) return refuse("the ROM set's name is empty");
        options.romSet = romSets[0];
    }
    if (options.window && fullscreen) return refuse("--window and --fullscreen cannot be used together");
    // An empty file name stands for an option not given, here and in the --watch checks.
    if (!options.recordFile.empty() && !options.playbackFile.empty())
        return refuse("--record and --playback cannot be used together");
    // A replay cannot follow a program that changes under it.
    if (options.watch && !options.recordFile.empty()) return refuse("--watch and --record cannot be used together");
    if (options.watch && !options.playbackFile.empty())
        return refuse("--watch and --playback cannot be used together");
    // Counted, not judged by its value, so that a scale equal to the default still implies a
    // window.
    const bool scaleGiven = scale->count() > 0;
    if (scaleGiven && fullscreen) return refuse("--scale is for a window and cannot be used with --fullscreen");
    // Set after the checks on --fullscreen: any earlier, --scale 2 --fullscreen would be refused
    // as --window with --fullscreen, naming an option the player never typed.
    if (scaleGiven) options.window = true;
    options.frameRateLine = !noFrameRateLine;
    // Comes after the scale has set window, so --scale 3 alone also counts as a display choice.
    options.displayGiven = options.window || fullscreen;
    return options;
}
