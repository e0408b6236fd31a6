// The console's commands: one table of name, arguments, help and handler,
// and the handlers. Each handler sees the command's words, the name first.
#include <algorithm>
#include <sstream>

#include "board/board.h"
#include "board/bus_handlers.h"
#include "debugger/breakpoint_place.h"
#include "debugger/condition.h"
#include "debugger/debug_console.h"
#include "debugger/debug_numbers.h"
#include "debugger/machine_views.h"
#include "debugger/symbol_table.h"
#include "files/replacing_file.h"
#include "machine/machine.h"
#include "state/machine_state.h"

namespace {

// Thrown by the handlers and their helpers in this file to give up on a command; execute catches
// it, prints the message after "error: " and returns false. The type is in the unnamed namespace,
// so the console's handlers in other files print their own error line and return false instead.
struct CommandError {
    std::string message;
};

std::string hex(unsigned value, int digits) { return hexText(value, digits); }

// Splits at white space, so a run of blanks counts as one separator and a blank line gives an
// empty vector. There is no quoting: a file name with a space in it arrives as two words.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string pastTheEnd(size_t count, uint16_t from) {
    return std::to_string(count) + " bytes from " + hex(from, 4) + " run past FFFF, the last address";
}

}  // namespace

// The order here is the order in which help prints the texts. The two numbers are the fewest and
// the most arguments, the command's name not counted. With kAny the handler judges its own words,
// as breakCommand and watchCommand do. A null help text marks a command already described in
// another entry's text: tiles, palette and voices are in that of sprites.
const DebugConsole::Command DebugConsole::kCommands[] = {
    {"break", 0, kAny, &DebugConsole::breakCommand,
     "  break [ADDRESS]              stop before the instruction at ADDRESS; alone: list the stops\n"
     "  break FILE.c:LINE | FUNCTION stop at a C line, or in a C function past its set-up\n"
     "  break ... if CONDITION       only when CONDITION holds (help conditions)\n"},
    {"watch", 0, kAny, &DebugConsole::watchCommand,
     "  watch [r|w|rw|c] FROM[-TO] [=BYTE]     stop after a memory access in the range\n"
     "                               (c: a write that changes the byte; w is the default)\n"
     "  watch port [r|w|rw] FROM[-TO] [=BYTE]  the same for ports\n"
     "  watch ... if CONDITION       only when CONDITION holds after the access\n"},
    {"delete", 1, 1, &DebugConsole::deleteCommand,
     "  delete ID                    remove a breakpoint or watchpoint\n"},
    {"step", 0, 1, &DebugConsole::stepCommand, "  step [N]                     run N instructions (1)\n"},
    {"next", 0, 1, &DebugConsole::nextCommand,
     "  next                         run one instruction, a call or rst as a whole\n"},
    {"until", 1, 1, &DebugConsole::untilCommand, "  until ADDRESS                run until PC is at ADDRESS\n"},
    {"continue", 0, 0, &DebugConsole::continueCommand,
     "  continue                     run until a breakpoint or watchpoint\n"},
    {"back", 0, 1, &DebugConsole::backCommand,
     "  back [N]                     undo N instructions (1): all as it was before them\n"
     "  back frame                   go back to the start of the previous frame\n"},
    {"rcontinue", 0, 0, &DebugConsole::reverseContinueCommand,
     "  rcontinue                    run backwards to the last breakpoint or watchpoint hit\n"},
    {"frame", 0, 1, &DebugConsole::frameCommand,
     "  frame [N]                    run to the start of the Nth frame from now (1)\n"
     "  step line                    run to the next C line, into the functions it calls\n"
     "  next line                    run to the next C line of this function, calls as a whole\n"
     "                               (or back to its caller)\n"},
    {"list", 0, kAny, &DebugConsole::sourceCommand,
     "  list [FILE.c:LINE | FUNCTION]  ten lines of C source around it ('->': the stop's);\n"
     "                               alone, around the stop, or on from the last list\n"},
    {"print", 0, kAny, &DebugConsole::sourceCommand,
     "  print NAME                   a C global's value as its type says, with the type\n"},
    {"registers", 0, 0, &DebugConsole::registersCommand, "  registers                    show the registers\n"},
    {"memory", 0, kAny, &DebugConsole::memoryCommand,
     "  memory ADDRESS [COUNT]       show COUNT bytes (64)\n"
     "  memory ADDRESS = BYTE...     set bytes\n"},
    {"disassemble", 0, 2, &DebugConsole::disassembleCommand,
     "  disassemble [ADDRESS] [N]    N instructions (8) from ADDRESS (PC)\n"},
    {"trace", 0, kAny, &DebugConsole::traceCommand,
     "  trace on FILE | trace off    write every instruction with its registers to FILE\n"},
    {"softbreak", 0, 1, &DebugConsole::softbreakCommand,
     "  softbreak [on|off]           ld b,b in the program stops the CPU (off); ld d,d messages\n"
     "                               go to stderr whatever it is\n"},
    {"events", 0, 2, &DebugConsole::eventsCommand,
     "  events [last] [KIND]         this frame's (last: the last whole one's) writes to the sound,\n"
     "                               sprite and video registers and its interrupt, by cycle\n"},
    {"sprites", 0, 0, &DebugConsole::spritesCommand,
     "  sprites | tiles [ROW] | palette | voices   the board's sprites, screen cells, colours, sound\n"},
    {"tiles", 0, 1, &DebugConsole::tilesCommand, nullptr},
    {"palette", 0, 0, &DebugConsole::paletteCommand, nullptr},
    {"voices", 0, 0, &DebugConsole::voicesCommand, nullptr},
    {"profile", 0, 1, &DebugConsole::profileCommand,
     "  profile [on|off|reset|FILE]  routines' calls and cycles: show, keep from now, stop, zero, CSV\n"},
    {"coverage", 1, 1, &DebugConsole::coverageCommand,
     "  coverage on|off|reset|FILE   instructions run: count from now, stop, zero, write lcov\n"},
    {"sources", 1, kAny, &DebugConsole::sourcesCommand,
     "  sources FILE [FOLDER...]     source lines from z80asm --list or a .cdb, for coverage\n"},
    {"save", 1, 1, &DebugConsole::saveCommand, "  save FILE                    save the machine's state to FILE\n"},
    {"quit", 0, 0, &DebugConsole::quitCommand,
     "  quit                         let go of the machine; the run goes on\n"},
    {"help", 0, kAny, &DebugConsole::helpCommand, "  help                         this list\n"},
};

std::string DebugConsole::help() {
    std::string text =
        "Addresses and bytes are hexadecimal (0x and $ optional), an address also a label or label+N\n"
        "(N hexadecimal too, as the names are shown); counts are decimal.\n";
    // The null test has to stay: appending a null char pointer to a std::string is undefined
    // behaviour.
    for (const Command& command : kCommands)
        if (command.help != nullptr) text += command.help;
    return text + "A C program's functions and globals are addresses too (memory score 2, watch w lives).\n";
}

std::string DebugConsole::conditionHelp() {
    return "A condition is worked out at each hit; the CPU stops when it is not zero.\n"
           "  numbers    hexadecimal (0x and $ optional), #N decimal; a label or C name is its address\n"
           "  registers  a f b c d e h l i r ixh ixl iyh iyl af bc de hl ix iy sp pc af' bc' de' hl'\n"
           "  flags      sf zf hf pf (or vf) nf cf, 0 or 1\n"
           "  memory     [X] the byte at X, word[X] the word there (low byte first)\n"
           "  operators  || && == != < <= > >= | ^ & + - and ! ~ - before a value, ( ) to group\n"
           "             (loosest first: a & 80 == 0 is (a & 80) == 0)\n"
           "  break 0x1234 if a == 3 && word[score] >= #100\n";
}

// Runs one line and tells whether the machine is to go on: true from the handlers that resume it
// and from quit, false from those that show or set something, after a blank line and after an
// error.
bool DebugConsole::execute(const std::string& line) {
    // Kept as typed because conditionAfter needs the blanks between the words, which the split
    // below throws away.
    line_ = line;
    const Words w = words(line);
    if (w.empty()) return false;
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                      [&](const Command& c) { return w[0] == c.name; });
    try {
        // Thrown inside the try, so that an unknown name is reported the same way as a handler's
        // own error, and before command is dereferenced, which the end of the table must not be.
        if (command == std::end(kCommands)) throw CommandError{"unknown command " + w[0] + " (help lists them)"};
        const size_t given = w.size() - 1;
        // The name is left out of given: "delete 3" has two words and one argument, which fits the
        // 1, 1 of its entry. Handlers with such limits rely on this test when they read w[1]
        // without looking at the size.
        if (command->mostArguments != kAny && (given < command->leastArguments || given > command->mostArguments))
            throw CommandError{"wrong number of arguments to " + w[0]};
        return (this->*command->handler)(w);
    } catch (const CommandError& error) {
        out_ << "error: " << error.message << "\n";
    }
    return false;
}

// Takes a number or a name, whichever addressOf can resolve; when it can't, its own error text
// becomes the command's, so callers need no test of the result.
uint16_t DebugConsole::addressArgument(const std::string& text) const {
    std::string error;
    const std::optional<uint16_t> value = addressOf(text, &error);
    if (!value) throw CommandError{error};
    return *value;
}

// Reads hexadecimal and refuses what doesn't fit eight bits: "7F" gives 127, "1FF" is an error
// rather than being cut to FF.
uint8_t DebugConsole::byteArgument(const std::string& text) {
    const auto value = hexValue(text);
    if (!value || *value > 0xFF) throw CommandError{"not a byte: " + text};
    return static_cast<uint8_t>(*value);
}

// Reads w[index] as a decimal count from 1 to most. If the word isn't there the fallback is
// returned as it is, without a check against most. The range is tested before the cast to int, so
// a huge number is refused instead of wrapping to a small one, and 0 is refused too.
int DebugConsole::countArgument(const Words& w, size_t index, int fallback, int most) {
    if (w.size() <= index) return fallback;
    const auto value = decimalValue(w[index]);
    if (!value || *value < 1 || *value > static_cast<uint64_t>(most))
        throw CommandError{"not a count from 1 to " + std::to_string(most) + ": " + w[index]};
    return static_cast<int>(*value);
}

// The table lets any number of words through, so the last branch refuses what is neither form.
bool DebugConsole::helpCommand(const Words& w) {
    if (w.size() == 2 && w[1] == "conditions") out_ << conditionHelp();
    else if (w.size() == 1) out_ << help();
    else throw CommandError{"help, or help conditions"};
    return false;
}

// Parses the condition that follows w[at], which must be the word "if". The result is shared and
// not null: text that can't be parsed throws, so a caller that has got this far can store it
// straight away.
std::shared_ptr<const Condition> DebugConsole::conditionAfter(const Words& w, size_t at) const {
    // The text after the command's `if` as typed, so a column counts its spaces.
    size_t position = 0;
    // Walks line_ word by word until position is at the start of word number at. For "break 1234
    // if  a == 3" and at 2, position goes 0, 5, 6, 10, 11; the text then starts at the first
    // non-blank from 13 on, which is column 15, and is "a == 3".
    for (size_t word = 0; word <= at; ++word) {
        position = line_.find_first_not_of(" \t", position);
        if (word < at) position = line_.find_first_of(" \t", position);
    }
    const size_t start = line_.find_first_not_of(" \t", position + w[at].size());
    // With nothing after the "if", start is npos, and substr would throw std::out_of_range for it;
    // the parser gets an empty text instead.
    const std::string text = start == std::string::npos ? std::string() : line_.substr(start);
    std::string error;
    const auto condition = Condition::parse(
        text,
        [this](const std::string& name) -> std::optional<uint16_t> {
            // The symbol table is asked first, so a label wins over a C name spelt the same.
            if (const auto label = symbols_.addressOf(name)) return label;
            return source_.addressOfName(name);
        },
        &error);
    if (!condition) throw CommandError{error};
    return condition;
}

// Alone it changes nothing and shows the setting. The line printed reads the setting back from the
// debugger, so it serves both uses.
bool DebugConsole::softbreakCommand(const Words& w) {
    if (w.size() == 2 && (w[1] == "on" || w[1] == "off")) debugger_.setSoftBreaks(w[1] == "on");
    else if (w.size() == 2) throw CommandError{"softbreak on, or softbreak off"};
    out_ << "softbreak " << (debugger_.softBreaks() ? "on: ld b,b stops" : "off: ld b,b runs on") << "\n";
    return false;
}

std::string DebugConsole::messageText(const ProgramMessage& message) const {
    return "frame " + std::to_string(message.frame) + ", " + nameOf(message.pc) + whereText(message.pc) + ": " +
           message.text;
}

// Prints breakpoints and then watchpoints with the ids that delete takes.
void DebugConsole::listStops() {
    const auto when = [](const std::shared_ptr<const Condition>& condition) {
        return condition ? " if " + condition->text() : std::string();
    };
    for (const Breakpoint& b : debugger_.breakpoints())
        out_ << "breakpoint " << b.id << " at " << nameOf(b.address) << whereText(b.address) << when(b.condition)
             << "\n";
    for (const Watchpoint& x : debugger_.watchpoints())
        out_ << "watch " << x.id << (x.port ? " port " : " ")
             << (x.changesOnly ? "c" : x.reads && x.writes ? "rw" : x.reads ? "r" : "w") << " 0x" << hex(x.low, 4)
             << "-0x" << hex(x.high, 4) << (x.value ? " =0x" + hex(*x.value, 2) : "") << when(x.condition) << "\n";
}

// Everything that can be refused, the place and the condition, is worked out before addBreakpoint,
// so an error leaves no half-made breakpoint behind.
bool DebugConsole::breakCommand(const Words& w) {
    if (w.size() == 1) {
        listStops();
        return false;
    }
    if (w.size() > 2 && w[2] != "if") throw CommandError{"break ADDRESS [if CONDITION], not " + w[2]};
    std::string why;
    // There are three outcomes: an address, for a place in the C source; a reason in why, for one
    // that is refused; or neither, and then the word is read as a plain address or label. The test
    // of why must come before that last reading, or the reason would be lost behind a different
    // error.
    const std::optional<uint16_t> line = source_.breakTarget(w[1], &why);
    if (!why.empty()) throw CommandError{why};
    const uint16_t at = line ? *line : addressArgument(w[1]);
    const auto condition = w.size() > 2 ? conditionAfter(w, 2) : nullptr;
    // Its label found again when the program is built anew (--watch).
    const int id = debugger_.addBreakpoint(at, labelPlace(symbols_, at), condition);
    out_ << "breakpoint " << id << " at " << nameOf(at) << whereText(at)
         << (condition ? " if " + condition->text() : "") << "\n";
    return false;
}

// Reads the words from left to right, i being the next one not yet used. In "watch rw C000-C0FF
// =12 if a == 3", i is 1 at "rw", 2 at the range, 3 at "=12" and 4 at "if", where conditionAfter
// takes the rest. The watchpoint is handed to the debugger after the last check, so a refused line
// adds nothing.
bool DebugConsole::watchCommand(const Words& w) {
    Watchpoint watch;
    size_t i = 1;
    if (i < w.size() && w[i] == "port") {
        watch.port = true;
        ++i;
    }
    // Without a mode word the fields keep the defaults Watchpoint gives them. A word spelt like a
    // mode is taken as one here, before it could be looked up as a label.
    if (i < w.size() && (w[i] == "r" || w[i] == "w" || w[i] == "rw" || w[i] == "c")) {
        watch.reads = w[i] == "r" || w[i] == "rw";
        // True for w, rw and c: a watch for changes is a watch on writes with changesOnly as a
        // further limit.
        watch.writes = w[i] != "r";
        watch.changesOnly = w[i] == "c";
        ++i;
    }
    if (watch.port && watch.changesOnly) throw CommandError{"c watches memory only"};
    if (i >= w.size()) throw CommandError{"watch needs an address or a range"};
    // Split at the first dash. Without one, substr(0, npos) is the whole word and high is set to
    // low, a range of one address.
    const size_t dash = w[i].find('-');
    watch.low = addressArgument(w[i].substr(0, dash));
    watch.high = dash == std::string::npos ? watch.low : addressArgument(w[i].substr(dash + 1));
    ++i;
    // i has already moved past the range, hence w[i - 1] in the message.
    if (watch.high < watch.low) throw CommandError{"the range ends before it starts: " + w[i - 1]};
    // Testing high is enough, since low is known by now not to be above it.
    if (watch.port && watch.high > 0xFF) throw CommandError{"ports go from 00 to FF"};
    if (i < w.size() && w[i] != "if") {
        if (w[i][0] != '=') throw CommandError{"expected =BYTE, not " + w[i]};
        // Takes "=12" and also "= 12". In the second form the ++i inside steps onto the byte's
        // word, so that the ++i below passes it in both forms.
        const std::string value = w[i].size() > 1 ? w[i].substr(1) : (i + 1 < w.size() ? w[++i] : "");
        watch.value = byteArgument(value);
        ++i;
    }
    // A word left over that isn't "if" is refused, so a mistyped condition can't turn into a
    // watchpoint without one.
    if (i < w.size() && w[i] == "if") watch.condition = conditionAfter(w, i);
    else if (i != w.size()) throw CommandError{"unexpected " + w[i]};
    out_ << "watch " << debugger_.addWatchpoint(watch) << (watch.condition ? " if " + watch.condition->text() : "")
         << "\n";
    return false;
}

bool DebugConsole::deleteCommand(const Words& w) {
    const auto id = decimalValue(w[1]);
    if (!id || !debugger_.remove(static_cast<int>(*id))) throw CommandError{"no breakpoint or watch " + w[1]};
    out_ << "deleted " << *id << "\n";
    return false;
}

// "step line" is a matter of C source and goes to sourceCommand with its words unchanged; anything
// else must be a count. The word has to be tested first, as countArgument would refuse it.
bool DebugConsole::stepCommand(const Words& w) {
    if (w.size() == 2 && w[1] == "line") return sourceCommand(w);
    debugger_.resumeStep(countArgument(w, 1, 1, 1000000));
    return true;
}

// The table allows one argument for the sake of "next line" alone, so any other word, a count
// included, is refused here.
bool DebugConsole::nextCommand(const Words& w) {
    if (w.size() == 2) {
        if (w[1] == "line") return sourceCommand(w);
        throw CommandError{"wrong number of arguments to next"};
    }
    debugger_.resumeStepOver();
    return true;
}

bool DebugConsole::untilCommand(const Words& w) {
    debugger_.resumeRunTo(addressArgument(w[1]));
    return true;
}

bool DebugConsole::continueCommand(const Words&) {
    debugger_.resumeFree();
    return true;
}

// The debugger may be unable to go back; it then returns false and gives the reason in why, which
// becomes the error, and the machine isn't resumed. "frame" is tested before the word is read as a
// count, with 1 as the default.
bool DebugConsole::backCommand(const Words& w) {
    std::string why;
    const bool going = w.size() == 2 && w[1] == "frame"
                           ? debugger_.resumeBackFrame(&why)
                           : debugger_.resumeBack(countArgument(w, 1, 1, 100000000), &why);
    if (!going) throw CommandError{"back: " + why};
    return true;
}

// Here why can be filled on success too: false makes it an error, while true with a reason prints
// it as a remark and still lets the machine go on.
bool DebugConsole::reverseContinueCommand(const Words&) {
    std::string why;
    const bool going = debugger_.resumeBackToHit(&why);
    // Without a hit the machine is run back to where it stopped, and told so.
    if (going && !why.empty()) out_ << "rcontinue: " << why << "\n";
    if (!going) throw CommandError{"rcontinue: " + why};
    return true;
}

bool DebugConsole::frameCommand(const Words& w) {
    debugger_.resumeFrames(countArgument(w, 1, 1, 1000000));
    return true;
}

bool DebugConsole::registersCommand(const Words&) {
    showRegisters();
    return false;
}

// Sets bytes when the third word is "=", and shows them otherwise. The "=" must stand as a word of
// its own. Both forms refuse a range that would run past FFFF rather than wrap round to 0000.
bool DebugConsole::memoryCommand(const Words& w) {
    if (w.size() < 2) throw CommandError{"memory needs an address"};
    const uint16_t from = addressArgument(w[1]);
    uint8_t* memory = machine_.board->memory;
    if (w.size() > 2 && w[2] == "=") {
        if (w.size() == 3) throw CommandError{"memory ADDRESS = needs bytes"};
        std::vector<uint8_t> bytes;
        // All bytes are read, and the length checked, before the first is written, so a bad byte
        // at the end of the line leaves the memory as it was.
        for (size_t i = 3; i < w.size(); ++i) bytes.push_back(byteArgument(w[i]));
        // The end may be 10000 itself: two bytes from FFFE are accepted, three are refused.
        if (from + bytes.size() > 0x10000) throw CommandError{pastTheEnd(bytes.size(), from)};
        for (size_t i = 0; i < bytes.size(); ++i) {
            const uint16_t at = static_cast<uint16_t>(from + i);
            // Video RAM as the board writes it: both of its copies, the cell drawn again.
            if ((at & 0x7800) == 0x4000) writeVideo(at, bytes[i], nullptr);
            else memory[at] = bytes[i];
        }
        out_ << "set " << bytes.size() << " byte(s) at " << nameOf(from) << "\n";
        return false;
    }
    if (w.size() > 3) throw CommandError{"wrong number of arguments to " + w[0]};
    // Shown up to FFFF: asked for past it is refused, the 64 by default cut there.
    const int n = w.size() > 2 ? countArgument(w, 2, 64, 65536) : std::min(64, 0x10000 - from);
    if (from + n > 0x10000) throw CommandError{pastTheEnd(static_cast<size_t>(n), from)};
    for (int row = 0; row < n; row += 16) {
        out_ << hex(static_cast<uint16_t>(from + row), 4) << ":";
        // The test against n ends the last row early when the count isn't a multiple of 16: 20
        // bytes make a row of 16 and a row of 4.
        for (int k = row; k < n && k < row + 16; ++k) out_ << " " << hex(memory[static_cast<uint16_t>(from + k)], 2);
        out_ << "\n";
    }
    return false;
}

// The first argument is read as an address, never as a count, so a count can't be given without
// one: "disassemble 20" starts at address 0020 and shows the usual 8 instructions.
bool DebugConsole::disassembleCommand(const Words& w) {
    showInstructions(w.size() > 1 ? addressArgument(w[1]) : debugger_.pc(), countArgument(w, 2, 8, 4096));
    return false;
}

// Stopping can fail as well as starting, and then the error is shown in place of "trace off". The
// words "on" and "off" are told apart together with the number of words, so "trace on" without a
// file ends in the last branch.
bool DebugConsole::traceCommand(const Words& w) {
    if (w.size() == 2 && w[1] == "off") {
        tellTraceFailure();
        std::string error;
        if (!debugger_.stopTrace(&error)) throw CommandError{error};
        out_ << "trace off\n";
    } else if (w.size() == 3 && w[1] == "on") {
        // Asked before startTrace, so that a file the console refuses as a target isn't touched.
        if (const auto conflict = refusedTarget("trace on", w[2])) throw CommandError{*conflict};
        std::string error;
        if (!debugger_.startTrace(w[2], &error)) throw CommandError{error};
        out_ << "tracing to " << w[2] << "\n";
    } else {
        throw CommandError{"trace on FILE, or trace off"};
    }
    return false;
}

bool DebugConsole::spritesCommand(const Words&) {
    for (const SpriteView& s : spritesNow(*machine_.board))
        out_ << "sprite " << s.slot << ": image " << s.image << (s.flipX ? " flip-x" : "") << (s.flipY ? " flip-y" : "")
             << " colour " << s.colorSet << " at " << s.coordinateX << "," << s.coordinateY << "\n";
    return false;
}

// Shows all rows, or one by making first and last the same. The row is compared with kTileRows
// before the cast to int, so that a number too big for an int is refused and not cut to a valid
// row.
bool DebugConsole::tilesCommand(const Words& w) {
    int first = 0, last = kTileRows - 1;
    if (w.size() == 2) {
        const auto row = decimalValue(w[1]);
        if (!row || *row >= static_cast<uint64_t>(kTileRows)) throw CommandError{"rows go from 0 to 35"};
        first = last = static_cast<int>(*row);
    }
    for (int row = first; row <= last; ++row) {
        out_ << (row < 10 ? "row  " : "row ") << row << ":";
        for (int column = 0; column < kTileColumns; ++column)
            out_ << " " << hex(tileAt(*machine_.board, column, row).code, 2);
        out_ << "\n";
    }
    return false;
}

bool DebugConsole::paletteCommand(const Words&) {
    const PaletteView p = paletteNow(*machine_.board);
    for (int i = 0; i < 32; ++i) {
        out_ << "colour " << (i < 10 ? " " : "") << i << ": #" << hex(p.colors[i], 6) << "   set "
             << (i < 10 ? " " : "") << i << ":";
        // The cast matters: a uint8_t sent to a stream is printed as a character, not as a number.
        for (uint8_t entry : p.sets[i]) out_ << " " << static_cast<int>(entry);
        out_ << "\n";
    }
    return false;
}

bool DebugConsole::voicesCommand(const Words&) {
    const SoundView s = voicesNow(*machine_.board);
    out_ << "sound " << (s.enabled ? "on" : "off") << "\n";
    for (int v = 0; v < 3; ++v)
        out_ << "voice " << v << ": waveform " << s.voices[v].waveform << " frequency 0x" << hex(s.voices[v].frequency, 5)
             << " volume " << s.voices[v].volume << "\n";
    return false;
}

// The target is checked first, then the whole state is collected in memory, and the file is
// written last. The size is reported once the write has succeeded.
bool DebugConsole::saveCommand(const Words& w) {
    if (const auto conflict = refusedTarget("save", w[1])) throw CommandError{*conflict};
    const std::vector<uint8_t> state = saveMachineState(machine_);
    std::string error;
    if (!files::writeWholeFile(w[1], state.data(), state.size(), &error)) throw CommandError{error};
    out_ << "saved " << state.size() << " bytes to " << w[1] << "\n";
    return false;
}

// Serves list and print, and also "step line" and "next line", which stepCommand and nextCommand
// pass on. A text in refused is an error; no value means that the words are no source command;
// otherwise the value is what execute returns, true if the machine is to go on.
bool DebugConsole::sourceCommand(const Words& w) {
    std::string refused;
    const std::optional<bool> resumes = source_.execute(w, debugger_.pc(), out_, &refused);
    if (!refused.empty()) throw CommandError{refused};
    if (!resumes) throw CommandError{"unknown command " + w[0] + " " + (w.size() > 1 ? w[1] : "") + " (help lists them)"};
    return *resumes;
}

// Returns true, as the resuming commands do, because the machine runs on once the debugger has let
// go of it.
bool DebugConsole::quitCommand(const Words&) {
    debugger_.detach();
    out_ << "the run goes on without the debugger\n";
    return true;
}
