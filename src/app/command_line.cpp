#include "app/command_line.h"

#include <charconv>

const char* const kPlayerUsage =
    "usage: kelvoran [ROMSET] [--window | --fullscreen] [--scale N] [--mute]\n"
    "                [--record FILE | --playback FILE] [--help] [--version]\n"
    "\n"
    "Runs the emulator on a ROM set: a folder holding the nine ROM files, or a .zip\n"
    "archive holding them at its root or in its one top folder (names in any case).\n"
    "Without ROMSET, the files are read from the current folder.\n"
    "\n"
    "  --fullscreen   fill the screen (the default)\n"
    "  --window       run in a window that can be moved and resized\n"
    "  --scale N      show the picture N times its size, 1 to 16 (in a window; implies --window)\n"
    "  --mute         run without sound\n"
    "  --record FILE  write what reaches the board (joystick, buttons, resets, turbo),\n"
    "                 frame by frame, as a key script for kelvoran-headless --input\n"
    "  --playback FILE  play such a key script back\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit codes: 0 after a normal quit, 1 when the emulator cannot start (the\n"
    "message says which file and why), 2 for a bad command line.\n";

namespace {

bool parseScale(const std::string& text, int* scale) {
    const char* end = text.data() + text.size();
    auto [next, failure] = std::from_chars(text.data(), end, *scale);
    return failure == std::errc() && next == end && !text.empty() && *scale >= 1 && *scale <= kMaxScale;
}

}  // namespace

std::optional<PlayerOptions> parsePlayerOptions(const std::vector<std::string>& arguments, std::string* error) {
    PlayerOptions options;
    bool romSetGiven = false;
    bool fullscreenGiven = false;
    bool scaleGiven = false;
    bool optionsEnded = false;
    auto fail = [&](std::string reason) -> std::optional<PlayerOptions> {
        *error = std::move(reason);
        return std::nullopt;
    };

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            if (romSetGiven) return fail("more than one ROM set given ('" + options.romSet + "' and '" + argument + "')");
            if (argument.empty()) return fail("the ROM set's name is empty");
            options.romSet = argument;
            romSetGiven = true;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // --scale=N as well as --scale N.
        std::string name = argument;
        std::optional<std::string> attached;
        if (const size_t equals = argument.find('='); equals != std::string::npos && argument.rfind("--", 0) == 0) {
            name = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        const bool takesValue = name == "--scale" || name == "--record" || name == "--playback";
        if (attached && !takesValue) return fail("option " + name + " takes no value");
        std::string value;
        if (takesValue) {
            if (attached) {
                value = *attached;
            } else {
                if (i + 1 >= arguments.size()) return fail(name + (name == "--scale" ? " needs a number" : " needs a file"));
                value = arguments[++i];
            }
        }

        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--mute") {
            options.mute = true;
        } else if (name == "--window") {
            options.window = true;
        } else if (name == "--fullscreen") {
            fullscreenGiven = true;
        } else if (name == "--record" || name == "--playback") {
            std::string& file = name == "--record" ? options.recordFile : options.playbackFile;
            if (value.empty()) return fail(name + " needs a file");
            if (!file.empty()) return fail(name + " given twice");
            file = value;
        } else if (name == "--scale") {
            if (!parseScale(value, &options.scale))
                return fail("--scale needs a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" + value +
                            "'");
            scaleGiven = true;
        } else {
            return fail("unknown option '" + argument + "'");
        }
    }
    if (options.window && fullscreenGiven) return fail("--window and --fullscreen cannot be used together");
    if (!options.recordFile.empty() && !options.playbackFile.empty())
        return fail("--record and --playback cannot be used together");
    if (scaleGiven && fullscreenGiven) return fail("--scale is for a window and cannot be used with --fullscreen");
    if (scaleGiven) options.window = true;
    return options;
}
