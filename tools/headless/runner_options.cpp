/*
 * Turns the argument list into a RunnerOptions, or into one line saying why it was refused. Each
 * option is first registered with the parser along with the address of the field it fills; a
 * single parse call then does the filling, and after it come the checks on combinations that no
 * option can decide alone. The first check that fails ends the work, so one reason is reported
 * even when several apply. Paths are only stored as text here, to be used later by the run.
 */
#include "runner_options.h"

#include <utility>

#include "command_line/parser.h"
#include "command_line/whole_number.h"
#include "video_file/video_container.h"
#include "video_file/video_writer.h"

// The figures are typed out by hand, so a change to a default in RunnerOptions, to kWatchFrames or
// to an exit code has to be carried over here. The size given for --video-scale follows from its
// default too: 672 x 864 is 3 times 224 x 288, the playfield alone, 8 rows shorter than the 296 of
// the screenshot.
const char* const kRunnerUsage =
    "usage: kelvoran-headless [--rom-dir DIR|ZIP] [--frames N] [--input FILE | --playback LINK|FILE]\n"
    "                         [--replay-link OUT.txt] [--screenshot OUT.png]\n"
    "                         [--dump-memory OUT.bin] [--wav OUT.wav]\n"
    "                         [--video OUT.mp4|OUT.webm|OUT.mkv [--video-scale N]]\n"
    "                         [--load-state FILE] [--save-state FILE] [--strict] [--watch]\n"
    "                         [--debug [--labels FILE]...]\n"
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
    "  --playback LINK|FILE   a replay link ('...#replay=TEXT'), its text, or a file\n"
    "                         holding it (as --replay-link writes it): the run it\n"
    "                         holds, on the ROM set it was played on, its own length\n"
    "                         unless --frames says otherwise\n"
    "  --replay-link OUT.txt  the run's inputs as a replay link's text, one line\n"
    "  --screenshot OUT.png   the 224 x 296 picture as a PNG\n"
    "  --dump-memory OUT.bin  the 65536 bytes of the Z80 address space\n"
    "  --wav OUT.wav          the sound, 800 mono samples per frame at 48000 Hz\n"
    "  --video FILE           the run as a video at 60 frames a second, the playfield's\n"
    "                         picture and the sound, encoded as it goes; by FILE's\n"
    "                         extension: .mp4 (H.264, AAC), .webm (VP9, Opus) or .mkv\n"
    "                         (H.264, FLAC)\n"
    "  --video-scale N        each pixel of the video's picture N x N pixels, 1 to 8\n"
    "                         (default: 3, 672 x 864)\n"
    "  --load-state FILE      starts from a saved state, loaded before the first frame\n"
    "  --save-state FILE      saves the state after the last frame\n"
    "  --strict               fail the run (exit code 3) when the program stops on an\n"
    "                         unrecognised instruction; without it that is only reported\n"
    "  --watch                read the ROM set again when its files (or the --labels file)\n"
    "                         change, and start the new program: the files are looked at\n"
    "                         every 30 frames of the run, and a change is taken once two\n"
    "                         looks in a row agree; a set that fails to load is reported\n"
    "                         and the old one runs on\n"
    "  --debug                the console debugger: stops before the first frame and reads\n"
    "                         its commands from stdin ('help' lists them); at the end of\n"
    "                         the input the run goes on without it\n"
    "  --labels FILE          names for --debug, the file read as what it holds: the\n"
    "                         assembler's labels (z80asm --label), a C program's debug\n"
    "                         records (sdcc --debug: NAME.cdb, its C files beside it) or\n"
    "                         the linker's symbols (NAME.noi, NAME.map); may come again\n"
    "  --help                 this text\n"
    "\n"
    "Every output is written beside its target and put in its place only when the\n"
    "run goes through: a run that fails leaves existing files as they were. SIGINT,\n"
    "SIGTERM or SIGHUP end the run after the frame under way, outputs written.\n"
    "\n"
    "Exit codes: 0 done; 1 the emulator could not start or an output could not be\n"
    "written; 2 bad command line, two options naming one file, or a key script,\n"
    "replay link or state that cannot be read or is refused (a replay of another\n"
    "ROM set among them); 3 with --strict, the program stopped on an unrecognised\n"
    "instruction (the outputs are still written); 128 + N ended by signal N.\n";

// `error` must point to a string, since each refusal writes through it; on success it is not
// touched here.
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& arguments, std::string* error) {
    RunnerOptions options;
    // Declared after `options` because it is handed the addresses of its fields: locals are
    // destroyed in reverse order, so the fields outlive the parser.
    command_line::Parser parser(&options.help);
    parser.flag("--strict", &options.strict);
    parser.flag("--debug", &options.debug);
    parser.flag("--watch", &options.watch);
    // Puts the option's name into both messages, so that they read alike for every option: "--wav"
    // gives "option '--wav' needs a value".
    auto rules = [](const std::string& name) {
        return command_line::ValueRules{.missing = "option '" + name + "' needs a value",
                                        .givenTwice = "option '" + name + "' given twice"};
    };
    parser.value("--rom-dir", &options.romDirectory, rules("--rom-dir"));
    CLI::Option* frames = parser.value("--frames", &options.frames, rules("--frames"));
    // The upper bound in the message comes from kMaxFrames and follows it when it changes.
    frames->transform(command_line::wholeNumber(0, kMaxFrames,
                                              "--frames wants a whole number from 0 to " + std::to_string(kMaxFrames)));
    CLI::Option* videoScale = parser.value("--video-scale", &options.videoScale, rules("--video-scale"));
    // Here the message spells out 1 to 8 itself, so it has to be edited together with the two
    // constants, as does the usage text.
    videoScale->transform(command_line::wholeNumber(video_file::kMinVideoScale, video_file::kMaxVideoScale,
                                              "--video-scale wants a whole number from 1 to 8"));
    // Options whose value is kept as plain text. Each field is an optional that stays empty when
    // its option is not given, and the checks after the parse rely on that to see what was asked
    // for.
    const std::pair<const char*, std::optional<std::string>*> files[] = {
        {"--input", &options.inputScript},     {"--screenshot", &options.screenshot},
        {"--dump-memory", &options.memoryDump}, {"--wav", &options.wav},
        {"--load-state", &options.loadState},  {"--save-state", &options.saveState},
        {"--video", &options.video},           {"--playback", &options.playback},
        {"--replay-link", &options.replayLink},
    };
    for (const auto& [name, file] : files) parser.value(name, file, rules(name));
    parser.values("--labels", &options.labels, rules("--labels"));

    // The fields hold their defaults until this call, so every registration has to come before it
    // and every check on the values after it.
    if (auto reason = parser.parse(arguments)) {
        *error = std::move(*reason);
        return std::nullopt;
    }
    // The value alone cannot show this: `--frames 60` leaves the same number as the default, and
    // only the count tells that it was asked for, which decides whether a replay keeps its own
    // length.
    options.framesGiven = frames->count() > 0;
    // Both would supply the run's key inputs.
    if (options.inputScript && options.playback) {
        *error = "--input and --playback cannot be used together";
        return std::nullopt;
    }
    // A replay starts where it was made; a debugger's or a watch's jumps are not inputs.
    if (options.playback && options.loadState) {
        *error = "--playback and --load-state cannot be used together (a replay holds where it starts)";
        return std::nullopt;
    }
    // With both flags set the message names --debug only; --watch is reported when it stands
    // alone.
    if (options.replayLink && (options.debug || options.watch)) {
        *error = std::string("--replay-link cannot be used with ") + (options.debug ? "--debug" : "--watch");
        return std::nullopt;
    }
    // Refused while still parsing, so an unknown container is reported before any frame has run.
    if (options.video && !video_file::videoContainerFor(*options.video)) {
        *error = "--video: " + video_file::unknownContainerMessage(*options.video);
        return std::nullopt;
    }
    // Goes by the count and not the value, so `--video-scale 3` without --video is refused
    // although it equals the default.
    if (!options.video && videoScale->count() > 0) {
        *error = "--video-scale is for --video";
        return std::nullopt;
    }
    return options;
}
