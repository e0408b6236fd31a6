// The debugger's console: reads commands line by line at every stop and
// answers on a stream, so a script can drive it (kelvoran-headless --debug).
// A command that resumes the CPU (step, next, continue, frame, until) ends the
// stop; at the end of the input the debugger lets go and the run goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "debugger/command_reader.h"
#include "debugger/debugger.h"
#include "debugger/source_commands.h"
#include "files/file_conflicts.h"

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

    // A C program's debug records (read from `path`), used when they fit the
    // program in memory; else a warning says why, and they are not.
    bool useSource(const SourceMap& map, const std::string& path);
    const SourceCommands& source() const { return source_; }

    static const char* const kHelp;

private:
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
    std::function<const char*()> interruption_;
    CommandReader reader_;
    SourceCommands source_;
    std::vector<files::NamedPath> protected_;
};
