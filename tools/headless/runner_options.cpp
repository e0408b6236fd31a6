#include "runner_options.h"

#include <charconv>

const char* const kRunnerUsage =
    "usage: kelvoran-headless [--rom-dir DIR|ZIP] [--frames N] [--input FILE] [--screenshot OUT.png]\n"
    "                         [--dump-memory OUT.bin] [--wav OUT.wav]\n"
    "                         [--load-state FILE] [--save-state FILE] [--strict]\n"
    "\n"
    "Runs the emulator without a window, display or sound card, frame by frame on a\n"
    "simulated clock, and writes what it was asked for after the last frame (the\n"
    "sound as it goes). Every output file is opened before the first frame.\n"
    "\n"
    "  --rom-dir DIR|ZIP      folder or .zip archive holding the nine ROM files (default:\n"
    "                         the current folder)\n"
    "  --frames N             number of frames to run (default: 60)\n"
    "  --input FILE           key script, one 'FRAME down|up KEY' per line; the key reaches\n"
    "                         the program before frame FRAME (counted from 0). KEY is one of\n"
    "                         up down left right 1 2 3 r u escape. Blank lines and text after\n"
    "                         '#' are ignored. Escape ends the run before that frame.\n"
    "  --screenshot OUT.png   the 224 x 296 picture as a PNG\n"
    "  --dump-memory OUT.bin  the 65536 bytes of the Z80 address space\n"
    "  --wav OUT.wav          the sound, 800 mono samples per frame at 48000 Hz\n"
    "  --load-state FILE      starts from a saved state, loaded before the first frame\n"
    "  --save-state FILE      saves the state after the last frame\n"
    "  --strict               fail the run (exit code 3) when the program stops on an\n"
    "                         unrecognised instruction; without it that is only reported\n"
    "  --help                 this text\n"
    "\n"
    "Every output is written beside its target and put in its place only when the\n"
    "run goes through: a run that fails leaves existing files as they were. SIGINT,\n"
    "SIGTERM or SIGHUP end the run after the frame under way, outputs written.\n"
    "\n"
    "Exit codes: 0 done; 1 the emulator could not start or an output could not be\n"
    "written; 2 bad command line, two options naming one file, or a key script or\n"
    "state that cannot be read or is refused; 3 with --strict, the program stopped\n"
    "on an unrecognised instruction (the outputs are still written); 128 + N ended\n"
    "by signal N.\n";

namespace {

bool parseFrames(const std::string& text, int64_t* frames) {
    const char* end = text.data() + text.size();
    auto [next, failure] = std::from_chars(text.data(), end, *frames);
    return failure == std::errc() && next == end && !text.empty() && *frames >= 0 && *frames <= kMaxFrames;
}

}  // namespace

std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& arguments, std::string* error) {
    RunnerOptions options;
    std::vector<std::string> seen;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--strict") {
            options.strict = true;
            continue;
        }
        std::optional<std::string> value;
        if (size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        std::optional<std::string>* target = nullptr;
        bool isFrames = false;
        if (name == "--rom-dir") {
        } else if (name == "--frames") {
            isFrames = true;
        } else if (name == "--input") {
            target = &options.inputScript;
        } else if (name == "--screenshot") {
            target = &options.screenshot;
        } else if (name == "--dump-memory") {
            target = &options.memoryDump;
        } else if (name == "--wav") {
            target = &options.wav;
        } else if (name == "--load-state") {
            target = &options.loadState;
        } else if (name == "--save-state") {
            target = &options.saveState;
        } else {
            *error = name.rfind("-", 0) == 0 ? "unknown option '" + name + "'" : "unexpected argument '" + name + "'";
            return std::nullopt;
        }
        for (const std::string& earlier : seen) {
            if (earlier == name) {
                *error = "option '" + name + "' given twice";
                return std::nullopt;
            }
        }
        seen.push_back(name);
        if (!value) {
            if (i + 1 >= arguments.size()) {
                *error = "option '" + name + "' needs a value";
                return std::nullopt;
            }
            value = arguments[++i];
        }
        if (value->empty()) {
            *error = "option '" + name + "' needs a value";
            return std::nullopt;
        }
        if (isFrames) {
            if (!parseFrames(*value, &options.frames)) {
                *error = "--frames wants a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" +
                         *value + "'";
                return std::nullopt;
            }
        } else if (target == nullptr) {
            options.romDirectory = *value;
        } else {
            *target = *value;
        }
    }
    return options;
}
