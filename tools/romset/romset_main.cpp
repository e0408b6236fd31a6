/*
 * Runs the tool in stages, each of which can end it with an exit code: parse the options, check
 * that they make sense together, look for clashes between input and output paths, check the
 * targets, build the set in memory, then write. Everything that can be refused is settled before
 * the first write, so code 2 means that no output was touched. The set is written before the
 * symbols, and both come from the same BuiltRomSet. Messages go to err; only the help text goes to
 * out.
 */
#include "romset_main.h"

#include <optional>

#include "command_line/parser.h"
#include "files/file_conflicts.h"
#include "files/replacing_file.h"
#include "refusal.h"
#include "rom_set_builder.h"
#include "set_folder_writer.h"

namespace romset_tool {

// The limits told here are enforced elsewhere and have to be changed together with them: the 16 KB
// is programRomSize, and the 8 x 8 and 16 x 16 cells are the sizes buildRomSet passes to
// readSheet.
const char* const romsetUsage =
    "usage: kelvoran-romset --out DIR [--zip FILE.zip] --program FILE\n"
    "                       [--tiles SHEET.png] [--sprites SHEET.png] [--colours FILE.txt]\n"
    "                       [--waveforms FILE.txt] [--tile-names FILE.txt] [--sprite-names FILE.txt]\n"
    "                       [--symbols FILE.h|FILE.inc]\n"
    "       kelvoran-romset --symbols FILE.h|FILE.inc [the sources without --program]\n"
    "\n"
    "Makes the nine files of a ROM set for the board from a program and its art,\n"
    "checking every limit of the board.\n"
    "\n"
    "  --out DIR              the folder of the set; an existing one is replaced only\n"
    "                         once the new set is complete, and only when it holds\n"
    "                         nothing but a set's files\n"
    "  --zip FILE.zip         a zip of the nine files as well\n"
    "  --program FILE         the program: a raw binary loaded at 0x0000, or Intel HEX\n"
    "                         (.ihx, .hex); at most 16 KB, the rest reads 0xFF\n"
    "  --tiles SHEET.png      8 x 8 tiles, read left to right, top to bottom; at most 256\n"
    "  --sprites SHEET.png    16 x 16 sprites, the same order; at most 64\n"
    "  --colours FILE.txt     the palette ('colour NAME R G B', R and G 0..7, B 0..3) and\n"
    "                         the colour sets ('set NAME C0 C1 C2 C3'); without it both\n"
    "                         are derived from the sheets' colours\n"
    "  --waveforms FILE.txt   up to eight 'NAME SAMPLES' lines of 32 hex digits; without\n"
    "                         it a default set (sine, square, saw_up, triangle, pulse,\n"
    "                         saw_down, organ, noise)\n"
    "  --tile-names FILE.txt  a name for each tile, one a line in sheet order ('-' for none)\n"
    "  --sprite-names FILE.txt  the same for the sprites\n"
    "  --symbols FILE.h|FILE.inc  the numbers of every named tile, sprite, colour, set\n"
    "                         and waveform: C #defines (.h) or assembler equs (.inc)\n"
    "  --help                 this text\n"
    "\n"
    "Every pixel must be a colour the board can show: red and green sums of 0x21,\n"
    "0x47 and 0x97, blue a sum of 0x47 and 0x97; fully transparent pixels are the\n"
    "background. A refused source gets one line naming the file, the tile, sprite,\n"
    "pixel or line, and why.\n"
    "\n"
    "Exit codes: 0 done; 1 an output could not be written (what was there is left\n"
    "as it was); 2 a refused command line or source.\n";

namespace {

// An empty optional means that the option was not given; the checks in runRomsetTool and the
// choices in buildRomSet rest on that.
struct Options {
    bool help = false;
    std::optional<std::string> out, zip, symbols;
    RomSetSources sources;
};

// Unlike the test for program files, this one minds case: "names.H" does not end in ".h" and is
// refused as a symbols file.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int runRomsetTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const std::string program = "kelvoran-romset: ";
    Options options;
    command_line::Parser parser(&options.help);
    auto rules = [](const std::string& name) {
        return command_line::ValueRules{.missing = "option '" + name + "' needs a value",
                                        .givenTwice = "option '" + name + "' given twice"};
    };
    // Each row ties an option to the field its value goes to. The pointers lead into the local
    // options, which therefore has to stay in place until the parse is done.
    const std::pair<const char*, std::optional<std::string>*> values[] = {
        {"--out", &options.out},
        {"--zip", &options.zip},
        {"--symbols", &options.symbols},
        {"--program", &options.sources.program},
        {"--tiles", &options.sources.tiles},
        {"--sprites", &options.sources.sprites},
        {"--colours", &options.sources.colours},
        {"--waveforms", &options.sources.waveforms},
        {"--tile-names", &options.sources.tileNames},
        {"--sprite-names", &options.sources.spriteNames},
    };
    for (const auto& [name, target] : values) parser.value(name, target, rules(name));
    if (auto reason = parser.parse(arguments)) {
        err << program << *reason << " (kelvoran-romset --help lists the options)\n";
        return 2;
    }
    // Help comes before the checks on combinations, so --help alone is not refused for having
    // nothing to make.
    if (options.help) {
        out << romsetUsage;
        return 0;
    }
    // Returns the exit code so that a refusal is a single return statement for the caller.
    auto refuse = [&](const std::string& reason) {
        err << program << reason << "\n";
        return 2;
    };
    // Any of the three options asks for a set. After the next three checks either --out and
    // --program are both there, or neither is and --symbols stands alone. For example, --zip by
    // itself passes the first check and is refused by the second. The code below can therefore
    // take --out as proof that there is a program.
    const bool makesSet = options.out || options.sources.program || options.zip;
    if (!makesSet && !options.symbols) return refuse("nothing to make: give --out and --program, or --symbols");
    if (makesSet && !options.out) return refuse("--program and --zip need --out, the folder of the set");
    if (makesSet && !options.sources.program) return refuse("--out needs --program, the program of the set");
    if (options.symbols && !endsWith(*options.symbols, ".h") && !endsWith(*options.symbols, ".inc")) {
        return refuse(*options.symbols + ": --symbols writes FILE.h (C) or FILE.inc (assembler)");
    }
    // Sources and single-file outputs are compared before anything is opened for writing, since an
    // output naming a source would replace it. The --out folder is not in these lists;
    // checkOutputs judges it by what it holds.
    std::vector<files::NamedPath> inputs, outputs;
    const std::pair<const char*, const std::optional<std::string>*> sources[] = {
        {"--program", &options.sources.program},     {"--tiles", &options.sources.tiles},
        {"--sprites", &options.sources.sprites},     {"--colours", &options.sources.colours},
        {"--waveforms", &options.sources.waveforms}, {"--tile-names", &options.sources.tileNames},
        {"--sprite-names", &options.sources.spriteNames},
    };
    for (const auto& [name, path] : sources) {
        if (*path) inputs.push_back({name, **path});
    }
    if (options.zip) outputs.push_back({"--zip", *options.zip});
    if (options.symbols) outputs.push_back({"--symbols", *options.symbols});
    if (auto conflict = files::findFileConflict(inputs, outputs)) return refuse(*conflict);

    BuiltRomSet built;
    try {
        // The targets come first, so a folder that cannot be replaced is told before any source is
        // read.
        if (options.out) checkOutputs(*options.out, options.zip);
        built = buildRomSet(options.sources);
    } catch (const Refusal& refusal) {
        return refuse(refusal.what());
    }
    std::string error;
    // With --symbols alone this is skipped: built.files is then empty, and only the symbols are
    // used.
    if (options.out && !writeRomSet(built.files, *options.out, options.zip, &error)) {
        err << program << error << "\n";
        return 1;
    }
    // Reached only when no set was asked for or the set was written, so a set that failed leaves
    // no new symbols file behind. The extension picks the form: ".h" gives #defines, and the check
    // above leaves ".inc" as the only other case.
    if (options.symbols) {
        const std::string text = symbolsText(built.symbols, endsWith(*options.symbols, ".h"));
        if (!files::writeWholeFile(*options.symbols, text.data(), text.size(), &error)) {
            err << program << error << "\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace romset_tool
