/*
 * Runs the debugger's command session on a pair of text streams and words what it reports. At each
 * stop the place and reason are printed, then lines are read and passed to execute until one
 * resumes the CPU; when the input ends, cannot be read or is interrupted, the debugger is detached
 * instead. Address text and address names go through the symbol table first and the source records
 * second. A trace that fails to write is held by the debugger and told here at the next stop, on
 * letting go or at the end of the run.
 */
#include "debugger/debug_console.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include "board/board.h"
#include "board/bus_handlers.h"
#include "debugger/breakpoint_place.h"
#include "debugger/debug_numbers.h"
#include "debugger/disassembler.h"
#include "debugger/machine_views.h"
#include "debugger/symbol_table.h"
#include "files/replacing_file.h"
#include "machine/machine.h"
#include "state/machine_state.h"

namespace {

std::string hex(unsigned value, int digits) { return hexText(value, digits); }

// A line of blanks alone has no first character, so npos has to be tested before line[first] is
// read.
bool commentOrBlank(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace

// The reader's test looks at interruption_ each time it is asked, so a function set after
// construction still counts.
DebugConsole::DebugConsole(Debugger& debugger, Machine& machine, const SymbolTable& symbols, std::istream& in,
                           std::ostream& out)
    : debugger_(debugger),
      machine_(machine),
      symbols_(symbols),
      out_(out),
      reader_(in, [this] { return interruption_ && interruption_() != nullptr; }),
      source_(debugger, machine.board->memory) {
    // Both callbacks capture this console, so they may be called only while it lives.
    debugger_.keepStates([this] { return saveMachineState(machine_); },
                         [this](const std::vector<uint8_t>& state) {
                             return loadMachineState(machine_, state.data(), state.size(), nullptr);
                         });
}

bool DebugConsole::useSource(const SourceMap& map, const std::string& path) {
    const std::optional<std::string> warning = source_.use(map, path);
    if (warning) out_ << "warning: " << *warning << "\n";
    return !warning;
}

// A symbol table name wins over one from the source records; without either, the result is the
// four hexadecimal digits alone.
std::string DebugConsole::nameOf(uint16_t address) const {
    auto name = symbols_.describe(address);
    if (!name) name = source_.describe(address);
    return "0x" + hex(address, 4) + (name ? " <" + *name + ">" : "");
}

std::string DebugConsole::whereText(uint16_t address) const {
    const auto where = source_.where(address);
    return where ? ", in " + *where : "";
}

// Names are tried before digits, so a label called ADD hides the address 0x0ADD. With main at
// 0x0200, "main+1F" gives 0x021F.
std::optional<uint16_t> DebugConsole::addressOf(const std::string& text, std::string* error) const {
    auto refuse = [&](const std::string& why) -> std::optional<uint16_t> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Without a '+', find gives npos and substr takes the whole text as the base.
    const size_t plus = text.find('+');
    const std::string base = text.substr(0, plus);
    std::optional<uint64_t> value;
    if (const auto label = symbols_.addressOf(base)) value = *label;
    else if (const auto named = source_.addressOfName(base)) value = *named;
    else value = hexValue(base);
    if (!value) return refuse("not an address: " + text);
    if (plus != std::string::npos) {
        const std::optional<uint64_t> offset = hexValue(text.substr(plus + 1));
        if (!offset) return refuse("not an address: " + text);
        *value += *offset;
    }
    // The sum is held in 64 bits and hexValue saturates, so a large offset cannot wrap round to a
    // low address: "FFFF+1" is 0x10000 and is refused here.
    if (*value > 0xFFFF) return refuse(text + " is past FFFF, the last address");
    return static_cast<uint16_t>(*value);
}

// A command that resumes the CPU has set the debugger's mode by the time execute returns true, so
// that path returns without touching the debugger again. The other ways out of the loop detach it.
void DebugConsole::onStop(const StopEvent& event) {
    describeStop(event);
    std::string line;
    for (;;) {
        switch (reader_.next(&line)) {
            case CommandReader::Result::Line:
                if (commentOrBlank(line)) continue;
                out_ << "> " << line << "\n";
                if (execute(line)) {
                    out_.flush();
                    return;
                }
                continue;
            case CommandReader::Result::TooLong:
                out_ << "error: a line over " << CommandReader::kLongestLine
                     << " bytes is no command; it was skipped\n";
                continue;
            case CommandReader::Result::Interrupted: {
                // The function is asked a second time for the name, and its answer may be null by
                // now, hence the plain word to fall back on.
                const char* const what = interruption_ ? interruption_() : nullptr;
                out_ << (what != nullptr ? what : "interrupted")
                     << ": the debugger lets go; the run ends after the frame under way\n";
                break;
            }
            case CommandReader::Result::End:
            case CommandReader::Result::Unread:
                // The end of the input: the debugger lets go, and the run goes on without it.
                out_ << "end of commands: the run goes on\n";
                break;
        }
        // Reached only when a case breaks out of its switch; handled lines go round by continue or
        // leave by return.
        break;
    }
    // Detaching also ends a running trace, so a failure to write it can be told only after this
    // call.
    debugger_.detach();
    tellTraceFailure();
    out_.flush();
}

// The moves are already made when they are printed. nameOf looks in the symbols as they stand, so
// the new program's labels must be in place before this is called.
void DebugConsole::programRebuilt() {
    for (const BreakpointMove& move : debugger_.relocateBreakpoints()) {
        out_ << "breakpoint " << move.id;
        if (move.to) out_ << " moved from 0x" << hex(move.from, 4) << " to " << nameOf(*move.to) << "\n";
        else out_ << " at 0x" << hex(move.from, 4) << " removed: its label is not in the new program\n";
    }
}

void DebugConsole::endOfRun(const std::string& why, bool listLeftOver) {
    out_ << "the run ended " << why << ", before the debugger's next stop";
    std::string error;
    // The trace is finished before the input is looked at, but its error is kept for after the
    // list, so that it does not split the sentence begun above.
    const bool traceWritten = debugger_.stopTrace(&error);
    std::vector<std::string> left;
    bool more = false;
    if (listLeftOver) {
        // Only a look: the input is read no further than what is named here.
        constexpr size_t kNamed = 10;
        reader_.limitTo(64 * 1024);
        for (std::string line; !more;) {
            const CommandReader::Result result = reader_.next(&line);
            if (result == CommandReader::Result::Line && commentOrBlank(line)) continue;
            if (result == CommandReader::Result::Line || result == CommandReader::Result::TooLong) {
                // An eleventh command is not stored; it only sets more, which ends the loop.
                if (left.size() == kNamed) more = true;
                else if (result == CommandReader::Result::TooLong) left.push_back("(a line too long to be a command)");
                else left.push_back(line.substr(line.find_first_not_of(" \t")));
                continue;
            }
            // Input that could not be read to its end may hold further commands, so it counts as
            // more; a plain end does not.
            more = result == CommandReader::Result::Unread;
            break;
        }
    }
    // Without listLeftOver both tests hold as well, and only the line is closed.
    if (left.empty() && !more) {
        out_ << (listLeftOver ? "; every command was run\n" : "\n");
    } else {
        out_ << "; not run:\n";
        for (const std::string& line : left) out_ << "  " << line << "\n";
        if (more) out_ << "  and more\n";
    }
    if (!traceWritten) out_ << "error: " << error << "\n";
    tellTraceFailure();
    out_.flush();
}

void DebugConsole::tellTraceFailure() {
    if (const auto failure = debugger_.takeTraceFailure()) out_ << "error: " << *failure << "\n";
}

// The running trace's file counts as protected too, except against "trace on" itself: startTrace
// handles being given the same file again.
std::optional<std::string> DebugConsole::refusedTarget(const std::string& command, const std::string& path) const {
    std::vector<files::NamedPath> others = protected_;
    if (command != "trace on" && debugger_.tracing()) others.push_back({"trace on", debugger_.traceTarget()});
    return files::findFileConflict(others, {{command, path}});
}

// The event must carry a breakpoint id or a watch hit when its reason says so, as both are read
// without a test. A watch hit reads like "frame 3, stopped at 0x0150: watch 2: write 0xC000 = 0x05
// by the instruction at 0x014D".
std::string DebugConsole::stopText(const StopEvent& event) const {
    std::ostringstream text;
    text << "frame " << event.frame << ", stopped at " << nameOf(event.pc) << ": ";
    switch (event.reason) {
        case StopReason::FrameStart: text << "start of frame"; break;
        case StopReason::Breakpoint: text << "breakpoint " << *event.breakpoint; break;
        case StopReason::Step: text << "step"; break;
        case StopReason::RunTo: text << "reached"; break;
        case StopReason::SoftBreak: text << "ld b,b"; break;
        case StopReason::Watchpoint: {
            const WatchHit& hit = *event.watch;
            const bool port = hit.kind == CpuAccess::PortRead || hit.kind == CpuAccess::PortWrite;
            const bool write = hit.kind == CpuAccess::MemoryWrite || hit.kind == CpuAccess::PortWrite;
            // A port prints as a bare number, since labels name places in memory; a memory address
            // goes through nameOf.
            text << "watch " << hit.watchpoint << ": " << (write ? "write " : "read ") << (port ? "port " : "")
                 << (port ? "0x" + hex(hit.address, 2) : nameOf(hit.address)) << " = 0x" << hex(hit.value, 2)
                 << " by the instruction at " << nameOf(hit.instruction);
            break;
        }
    }
    if (!event.conditionError.empty()) text << " (its condition cannot be worked out: " << event.conditionError << ")";
    text << whereText(event.pc);
    return text.str();
}

void DebugConsole::describeStop(const StopEvent& event) {
    tellTraceFailure();
    source_.stopped();
    out_ << stopText(event) << "\n";
    // Without source records map() is null, and the empty value then skips the source line.
    if (const auto line = source_.map() ? source_.map()->lineAt(event.pc) : std::nullopt)
        if (const auto text = source_.sourceText(*line)) out_ << line->line << "\t" << *text << "\n";
    showInstructions(event.pc, 1);
}

void DebugConsole::showRegisters() {
    const RegisterView r = registersNow();
    const CpuState& s = r.cpu;
    out_ << "AF=" << hex(s.af, 4) << " BC=" << hex(s.bc, 4) << " DE=" << hex(s.de, 4) << " HL=" << hex(s.hl, 4)
         << " IX=" << hex(s.ix, 4) << " IY=" << hex(s.iy, 4) << " SP=" << hex(s.sp, 4) << " PC=" << hex(s.pc, 4)
         << "\nAF'=" << hex(s.afAlt, 4) << " BC'=" << hex(s.bcAlt, 4) << " DE'=" << hex(s.deAlt, 4)
         << " HL'=" << hex(s.hlAlt, 4) << " I=" << hex(s.i, 2) << " R=" << hex(s.r, 2) << " IM=" << s.interruptMode
         << " IFF=" << (s.interruptsEnabled != 0 ? 1 : 0) << " flags=" << r.flags << "\n";
}

// The address is cut to 16 bits after each instruction, so a listing goes on past the end of
// memory: three bytes at 0xFFFE lead to 0x0001.
void DebugConsole::showInstructions(uint16_t address, int count) {
    const uint8_t* memory = machine_.board->memory;
    for (int i = 0; i < count; ++i) {
        const DisassembledInstruction in = disassemble(memory, address, &symbols_);
        if (const auto label = symbols_.nameOf(address, false)) out_ << *label << ":\n";
        out_ << listingLine(in) << "\n";
        address = static_cast<uint16_t>(address + in.length);
    }
}
