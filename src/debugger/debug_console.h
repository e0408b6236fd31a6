// The debugger's console: reads commands line by line at every stop and
// answers on a stream, so a script can drive it (kelvoran-headless --debug).
// A command that resumes the CPU (step, next, continue, frame, until) ends the
// stop; at the end of the input the debugger lets go and the run goes on.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "debugger/debugger.h"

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
    // label or label+n; none when the text is not one.
    std::optional<uint16_t> addressOf(const std::string& text) const;
    // Where and why the CPU stopped, as one line.
    std::string stopText(const StopEvent& event) const;

    static const char* const kHelp;

private:
    void describeStop(const StopEvent& event);
    void showRegisters();
    void showInstructions(uint16_t address, int count);
    std::string nameOf(uint16_t address) const;

    Debugger& debugger_;
    Machine& machine_;
    const SymbolTable& symbols_;
    std::istream& in_;
    std::ostream& out_;
};
