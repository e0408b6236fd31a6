// The debugger's console: reads commands line by line at every stop and
// answers on a stream, so a script can drive it (kelvoran-headless --debug).
// A command that resumes the CPU (step, next, continue, frame, until, back,
// rcontinue) ends the stop; at the end of the input the debugger lets go and the run goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "debugger/command_reader.h"
#include "debugger/debugger.h"
#include "debugger/source_commands.h"
#include "debugger/profiler.h"
#include "debugger/source_lines.h"
#include "files/file_conflicts.h"

class Condition;
class Machine;
class SymbolTable;

class DebugConsole {
public:
    DebugConsole(Debugger& debugger, Machine& machine, const SymbolTable& symbols, std::istream& in,
                 std::ostream& out);

    // The debugger's stop handler.
    void onStop(const StopEvent& event);
    // One command; true when it resumes the CPU. Errors are answered, never thrown.
    bool execute(const std::string& line);
    // An address as the commands take it: hexadecimal (0x and $ optional), a
    // label or label+N (N hexadecimal too); none, with why in *error, when the
    // text is not one or names a place past FFFF.
    std::optional<uint16_t> addressOf(const std::string& text, std::string* error = nullptr) const;
    // Where and why the CPU stopped, as one line.
    std::string stopText(const StopEvent& event) const;

    // Files that `save` and `trace on` must not write over (the ROM set's,
    // the run's other inputs and outputs), each with how the user named it.
    void protectFiles(std::vector<files::NamedPath> files) { protected_ = std::move(files); }
    // Asked between commands: the name of what asks the session to end (a
    // signal), or null. Once it answers, the debugger lets go and the CPU
    // runs to the end of its frame.
    void setInterruption(std::function<const char*()> interruption) { interruption_ = std::move(interruption); }
    // The run ended while the debugger held it (its last frame reached, or
    // Escape in the key script). `why` says where, as "after frame 299"; with
    // `listLeftOver`, the commands still in the input are named, up to ten.
    void endOfRun(const std::string& why, bool listLeftOver);
    // The program was built anew and put in place (its labels read again):
    // the breakpoints go to their places in it, and each one that moved or
    // went is told.
    void programRebuilt();

    // A C program's debug records (read from `path`), used when they fit the
    // program in memory; else a warning says why, and they are not.
    bool useSource(const SourceMap& map, const std::string& path);
    const SourceCommands& source() const { return source_; }

    // The commands and what they do, one line each, as `help` shows them;
    // what a condition can say (`help conditions`).
    static std::string help();
    static std::string conditionHelp();
    // A message of the program's, with where it was given:
    // "frame 3, 0x0123 <main+13>, in main at main.c:22: TEXT".
    std::string messageText(const ProgramMessage& message) const;

private:
    using Words = std::vector<std::string>;
    // One command of the table (console_commands.cpp): its words after the
    // name; true when it resumes the CPU. A mistake is thrown as CommandError.
    using Handler = bool (DebugConsole::*)(const Words& w);
    struct Command {
        const char* name;
        size_t leastArguments;
        size_t mostArguments;  // kAny: the handler checks them
        Handler handler;
        const char* help;  // its lines in the help, or null when a neighbour's line covers it
    };
    static constexpr size_t kAny = static_cast<size_t>(-1);
    static const Command kCommands[];

    bool helpCommand(const Words& w);
    bool breakCommand(const Words& w);
    bool watchCommand(const Words& w);
    bool deleteCommand(const Words& w);
    bool stepCommand(const Words& w);
    bool nextCommand(const Words& w);
    bool untilCommand(const Words& w);
    bool continueCommand(const Words& w);
    bool backCommand(const Words& w);
    bool reverseContinueCommand(const Words& w);
    bool frameCommand(const Words& w);
    bool registersCommand(const Words& w);
    bool memoryCommand(const Words& w);
    bool disassembleCommand(const Words& w);
    bool traceCommand(const Words& w);
    bool spritesCommand(const Words& w);
    bool tilesCommand(const Words& w);
    bool paletteCommand(const Words& w);
    bool voicesCommand(const Words& w);
    // What a frame did on the bus (console_events.cpp).
    bool eventsCommand(const Words& w);
    bool saveCommand(const Words& w);
    bool quitCommand(const Words& w);
    bool softbreakCommand(const Words& w);
    // The condition after the `if` at w[at], read from the line as typed; a
    // mistake is thrown with its column.
    std::shared_ptr<const Condition> conditionAfter(const Words& w, size_t at) const;
    // The C program's commands (SourceCommands): list, print, step line, next line.
    bool sourceCommand(const Words& w);
    // The profile, the coverage and the source lines they name (console_profiling.cpp).
    bool profileCommand(const Words& w);
    bool coverageCommand(const Words& w);
    bool sourcesCommand(const Words& w);
    void showProfile();
    bool writeProfiling(const std::string& command, const std::string& path, const std::string& text);

    // The commands' arguments: an address (addressOf), a hexadecimal byte,
    // the decimal count at w[index] (fallback when absent, 1 to most).
    uint16_t addressArgument(const std::string& text) const;
    static uint8_t byteArgument(const std::string& text);
    static int countArgument(const Words& w, size_t index, int fallback, int most);
    void listStops();
    void describeStop(const StopEvent& event);
    void tellTraceFailure();
    void showRegisters();
    void showInstructions(uint16_t address, int count);
    std::string nameOf(uint16_t address) const;
    std::string whereText(uint16_t address) const;  // ", in main at game.c:22" or nothing
    std::optional<std::string> refusedTarget(const std::string& command, const std::string& path) const;

    Debugger& debugger_;
    Machine& machine_;
    const SymbolTable& symbols_;
    std::ostream& out_;
    std::string line_;  // the command being run, as typed
    std::function<const char*()> interruption_;
    CommandReader reader_;
    SourceCommands source_;
    std::vector<files::NamedPath> protected_;
    SourceLines sourceLines_;
    std::vector<Profiler::Range> functions_;  // a C program's, from its .cdb
};
