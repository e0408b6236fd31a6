#include "debugger/debug_console.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include "board/board.h"
#include "board/bus_handlers.h"
#include "debugger/debug_numbers.h"
#include "debugger/disassembler.h"
#include "debugger/machine_views.h"
#include "debugger/symbol_table.h"
#include "files/replacing_file.h"
#include "machine/machine.h"
#include "state/machine_state.h"

const char* const DebugConsole::kHelp =
    "Addresses and bytes are hexadecimal (0x and $ optional), an address also a label or label+N\n"
    "(N hexadecimal too, as the names are shown); counts are decimal.\n"
    "  break [ADDRESS]              stop before the instruction at ADDRESS; alone: list the stops\n"
    "  break FILE.c:LINE | FUNCTION stop at a C line, or in a C function past its set-up\n"
    "  watch [r|w|rw|c] FROM[-TO] [=BYTE]     stop after a memory access in the range\n"
    "                               (c: a write that changes the byte; w is the default)\n"
    "  watch port [r|w|rw] FROM[-TO] [=BYTE]  the same for ports\n"
    "  delete ID                    remove a breakpoint or watchpoint\n"
    "  step [N]                     run N instructions (1)\n"
    "  next                         run one instruction, a call or rst as a whole\n"
    "  until ADDRESS                run until PC is at ADDRESS\n"
    "  continue                     run until a breakpoint or watchpoint\n"
    "  frame [N]                    run to the start of the Nth frame from now (1)\n"
    "  step line                    run to the next C line, into the functions it calls\n"
    "  next line                    run to the next C line of this function, calls as a whole\n"
    "                               (or back to its caller)\n"
    "  list [FILE.c:LINE | FUNCTION]  ten lines of C source around it ('->': the stop's);\n"
    "                               alone, around the stop, or on from the last list\n"
    "  print NAME                   a C global's value as its type says, with the type\n"
    "  registers                    show the registers\n"
    "  memory ADDRESS [COUNT]       show COUNT bytes (64)\n"
    "  memory ADDRESS = BYTE...     set bytes\n"
    "  disassemble [ADDRESS] [N]    N instructions (8) from ADDRESS (PC)\n"
    "  trace on FILE | trace off    write every instruction with its registers to FILE\n"
    "  sprites | tiles [ROW] | palette | voices   the board's sprites, screen cells, colours, sound\n"
    "  save FILE                    save the machine's state to FILE\n"
    "  quit                         let go of the machine; the run goes on\n"
    "  help                         this list\n"
    "A C program's functions and globals are addresses too (memory score 2, watch w lives).\n";

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string hex(unsigned value, int digits) { return hexText(value, digits); }

bool commentOrBlank(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

struct CommandError {
    std::string message;
};

}  // namespace

DebugConsole::DebugConsole(Debugger& debugger, Machine& machine, const SymbolTable& symbols, std::istream& in,
                           std::ostream& out)
    : debugger_(debugger),
      machine_(machine),
      symbols_(symbols),
      out_(out),
      reader_(in, [this] { return interruption_ && interruption_() != nullptr; }),
      source_(debugger, machine.board->memory) {}

bool DebugConsole::useSource(const SourceMap& map, const std::string& path) {
    const std::optional<std::string> warning = source_.use(map, path);
    if (warning) out_ << "warning: " << *warning << "\n";
    return !warning;
}

std::string DebugConsole::nameOf(uint16_t address) const {
    auto name = symbols_.describe(address);
    if (!name) name = source_.describe(address);
    return "0x" + hex(address, 4) + (name ? " <" + *name + ">" : "");
}

std::string DebugConsole::whereText(uint16_t address) const {
    const auto where = source_.where(address);
    return where ? ", in " + *where : "";
}

std::optional<uint16_t> DebugConsole::addressOf(const std::string& text, std::string* error) const {
    auto refuse = [&](const std::string& why) -> std::optional<uint16_t> {
        if (error) *error = why;
        return std::nullopt;
    };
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
    if (*value > 0xFFFF) return refuse(text + " is past FFFF, the last address");
    return static_cast<uint16_t>(*value);
}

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
        break;
    }
    debugger_.detach();
    tellTraceFailure();
    out_.flush();
}

void DebugConsole::endOfRun(const std::string& why, bool listLeftOver) {
    out_ << "the run ended " << why << ", before the debugger's next stop";
    std::string error;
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
                if (left.size() == kNamed) more = true;
                else if (result == CommandReader::Result::TooLong) left.push_back("(a line too long to be a command)");
                else left.push_back(line.substr(line.find_first_not_of(" \t")));
                continue;
            }
            more = result == CommandReader::Result::Unread;
            break;
        }
    }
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

std::optional<std::string> DebugConsole::refusedTarget(const std::string& command, const std::string& path) const {
    std::vector<files::NamedPath> others = protected_;
    if (command != "trace on" && debugger_.tracing()) others.push_back({"trace on", debugger_.traceTarget()});
    return files::findFileConflict(others, {{command, path}});
}

std::string DebugConsole::stopText(const StopEvent& event) const {
    std::ostringstream text;
    text << "frame " << event.frame << ", stopped at " << nameOf(event.pc) << ": ";
    switch (event.reason) {
        case StopReason::FrameStart: text << "start of frame"; break;
        case StopReason::Breakpoint: text << "breakpoint " << *event.breakpoint; break;
        case StopReason::Step: text << "step"; break;
        case StopReason::RunTo: text << "reached"; break;
        case StopReason::Watchpoint: {
            const WatchHit& hit = *event.watch;
            const bool port = hit.kind == CpuAccess::PortRead || hit.kind == CpuAccess::PortWrite;
            const bool write = hit.kind == CpuAccess::MemoryWrite || hit.kind == CpuAccess::PortWrite;
            text << "watch " << hit.watchpoint << ": " << (write ? "write " : "read ") << (port ? "port " : "")
                 << (port ? "0x" + hex(hit.address, 2) : nameOf(hit.address)) << " = 0x" << hex(hit.value, 2)
                 << " by the instruction at " << nameOf(hit.instruction);
            break;
        }
    }
    text << whereText(event.pc);
    return text.str();
}

void DebugConsole::describeStop(const StopEvent& event) {
    tellTraceFailure();
    source_.stopped();
    out_ << stopText(event) << "\n";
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

void DebugConsole::showInstructions(uint16_t address, int count) {
    const uint8_t* memory = machine_.board->memory;
    for (int i = 0; i < count; ++i) {
        const DisassembledInstruction in = disassemble(memory, address, &symbols_);
        if (const auto label = symbols_.nameOf(address, false)) out_ << *label << ":\n";
        out_ << listingLine(in) << "\n";
        address = static_cast<uint16_t>(address + in.length);
    }
}

bool DebugConsole::execute(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) return false;
    auto address = [&](const std::string& text) -> uint16_t {
        std::string error;
        const std::optional<uint16_t> value = addressOf(text, &error);
        if (!value) throw CommandError{error};
        return *value;
    };
    auto byte = [&](const std::string& text) -> uint8_t {
        const auto value = hexValue(text);
        if (!value || *value > 0xFF) throw CommandError{"not a byte: " + text};
        return static_cast<uint8_t>(*value);
    };
    auto count = [&](size_t index, int fallback, int most) -> int {
        if (w.size() <= index) return fallback;
        const auto value = decimalValue(w[index]);
        if (!value || *value < 1 || *value > static_cast<uint64_t>(most))
            throw CommandError{"not a count from 1 to " + std::to_string(most) + ": " + w[index]};
        return static_cast<int>(*value);
    };
    auto arguments = [&](size_t least, size_t most) {
        if (w.size() - 1 < least || w.size() - 1 > most) throw CommandError{"wrong number of arguments to " + w[0]};
    };
    const std::string& command = w[0];
    try {
        std::string refused;
        if (const std::optional<bool> resumes = source_.execute(w, debugger_.pc(), out_, &refused)) {
            if (!refused.empty()) throw CommandError{refused};
            return *resumes;
        }
        if (command == "help") {
            out_ << kHelp;
        } else if (command == "break") {
            arguments(0, 1);
            if (w.size() == 1) {
                for (const Breakpoint& b : debugger_.breakpoints())
                    out_ << "breakpoint " << b.id << " at " << nameOf(b.address) << whereText(b.address) << "\n";
                for (const Watchpoint& x : debugger_.watchpoints())
                    out_ << "watch " << x.id << (x.port ? " port " : " ")
                         << (x.changesOnly ? "c" : x.reads && x.writes ? "rw" : x.reads ? "r" : "w") << " 0x" << hex(x.low, 4) << "-0x"
                         << hex(x.high, 4) << (x.value ? " =0x" + hex(*x.value, 2) : "") << "\n";
            } else {
                std::string why;
                const std::optional<uint16_t> line = source_.breakTarget(w[1], &why);
                if (!why.empty()) throw CommandError{why};
                const uint16_t at = line ? *line : address(w[1]);
                out_ << "breakpoint " << debugger_.addBreakpoint(at) << " at " << nameOf(at) << whereText(at) << "\n";
            }
        } else if (command == "watch") {
            Watchpoint watch;
            size_t i = 1;
            if (i < w.size() && w[i] == "port") {
                watch.port = true;
                ++i;
            }
            if (i < w.size() && (w[i] == "r" || w[i] == "w" || w[i] == "rw" || w[i] == "c")) {
                watch.reads = w[i] == "r" || w[i] == "rw";
                watch.writes = w[i] != "r";
                watch.changesOnly = w[i] == "c";
                ++i;
            }
            if (watch.port && watch.changesOnly) throw CommandError{"c watches memory only"};
            if (i >= w.size()) throw CommandError{"watch needs an address or a range"};
            const size_t dash = w[i].find('-');
            watch.low = address(w[i].substr(0, dash));
            watch.high = dash == std::string::npos ? watch.low : address(w[i].substr(dash + 1));
            ++i;
            if (watch.high < watch.low) throw CommandError{"the range ends before it starts: " + w[i - 1]};
            if (watch.port && watch.high > 0xFF) throw CommandError{"ports go from 00 to FF"};
            if (i < w.size()) {
                if (w[i][0] != '=') throw CommandError{"expected =BYTE, not " + w[i]};
                const std::string value = w[i].size() > 1 ? w[i].substr(1) : (i + 1 < w.size() ? w[++i] : "");
                watch.value = byte(value);
                ++i;
            }
            if (i != w.size()) throw CommandError{"unexpected " + w[i]};
            out_ << "watch " << debugger_.addWatchpoint(watch) << "\n";
        } else if (command == "delete") {
            arguments(1, 1);
            const auto id = decimalValue(w[1]);
            if (!id || !debugger_.remove(static_cast<int>(*id))) throw CommandError{"no breakpoint or watch " + w[1]};
            out_ << "deleted " << *id << "\n";
        } else if (command == "step") {
            arguments(0, 1);
            debugger_.resumeStep(count(1, 1, 1000000));
            return true;
        } else if (command == "next") {
            arguments(0, 0);
            debugger_.resumeStepOver();
            return true;
        } else if (command == "until") {
            arguments(1, 1);
            debugger_.resumeRunTo(address(w[1]));
            return true;
        } else if (command == "continue") {
            arguments(0, 0);
            debugger_.resumeFree();
            return true;
        } else if (command == "frame") {
            arguments(0, 1);
            debugger_.resumeFrames(count(1, 1, 1000000));
            return true;
        } else if (command == "registers") {
            arguments(0, 0);
            showRegisters();
        } else if (command == "memory") {
            if (w.size() < 2) throw CommandError{"memory needs an address"};
            const uint16_t from = address(w[1]);
            uint8_t* memory = machine_.board->memory;
            if (w.size() > 2 && w[2] == "=") {
                if (w.size() == 3) throw CommandError{"memory ADDRESS = needs bytes"};
                std::vector<uint8_t> bytes;
                for (size_t i = 3; i < w.size(); ++i) bytes.push_back(byte(w[i]));
                if (from + bytes.size() > 0x10000)
                    throw CommandError{std::to_string(bytes.size()) + " bytes from " + hex(from, 4) +
                                       " run past FFFF, the last address"};
                for (size_t i = 0; i < bytes.size(); ++i) {
                    const uint16_t at = static_cast<uint16_t>(from + i);
                    // Video RAM as the board writes it: both of its copies,
                    // the cell drawn again.
                    if ((at & 0x7800) == 0x4000) writeVideo(at, bytes[i], nullptr);
                    else memory[at] = bytes[i];
                }
                out_ << "set " << bytes.size() << " byte(s) at " << nameOf(from) << "\n";
            } else {
                arguments(1, 2);
                // Shown up to FFFF: asked for past it is refused, the 64 by default cut there.
                const int n = w.size() > 2 ? count(2, 64, 65536) : std::min(64, 0x10000 - from);
                if (from + n > 0x10000)
                    throw CommandError{std::to_string(n) + " bytes from " + hex(from, 4) +
                                       " run past FFFF, the last address"};
                for (int row = 0; row < n; row += 16) {
                    out_ << hex(static_cast<uint16_t>(from + row), 4) << ":";
                    for (int k = row; k < n && k < row + 16; ++k)
                        out_ << " " << hex(memory[static_cast<uint16_t>(from + k)], 2);
                    out_ << "\n";
                }
            }
        } else if (command == "disassemble") {
            arguments(0, 2);
            showInstructions(w.size() > 1 ? address(w[1]) : debugger_.pc(), count(2, 8, 4096));
        } else if (command == "trace") {
            if (w.size() == 2 && w[1] == "off") {
                tellTraceFailure();
                std::string error;
                if (!debugger_.stopTrace(&error)) throw CommandError{error};
                out_ << "trace off\n";
            } else if (w.size() == 3 && w[1] == "on") {
                if (const auto conflict = refusedTarget("trace on", w[2])) throw CommandError{*conflict};
                std::string error;
                if (!debugger_.startTrace(w[2], &error)) throw CommandError{error};
                out_ << "tracing to " << w[2] << "\n";
            } else {
                throw CommandError{"trace on FILE, or trace off"};
            }
        } else if (command == "sprites") {
            arguments(0, 0);
            for (const SpriteView& s : spritesNow(*machine_.board))
                out_ << "sprite " << s.slot << ": image " << s.image << (s.flipX ? " flip-x" : "")
                     << (s.flipY ? " flip-y" : "") << " colour " << s.colorSet << " at " << s.coordinateX << ","
                     << s.coordinateY << "\n";
        } else if (command == "tiles") {
            arguments(0, 1);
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
        } else if (command == "palette") {
            arguments(0, 0);
            const PaletteView p = paletteNow(*machine_.board);
            for (int i = 0; i < 32; ++i) {
                out_ << "colour " << (i < 10 ? " " : "") << i << ": #" << hex(p.colors[i], 6) << "   set "
                     << (i < 10 ? " " : "") << i << ":";
                for (uint8_t entry : p.sets[i]) out_ << " " << static_cast<int>(entry);
                out_ << "\n";
            }
        } else if (command == "voices") {
            arguments(0, 0);
            const SoundView s = voicesNow(*machine_.board);
            out_ << "sound " << (s.enabled ? "on" : "off") << "\n";
            for (int v = 0; v < 3; ++v)
                out_ << "voice " << v << ": waveform " << s.voices[v].waveform << " frequency 0x"
                     << hex(s.voices[v].frequency, 5) << " volume " << s.voices[v].volume << "\n";
        } else if (command == "save") {
            arguments(1, 1);
            if (const auto conflict = refusedTarget("save", w[1])) throw CommandError{*conflict};
            const std::vector<uint8_t> state = saveMachineState(machine_);
            std::string error;
            if (!files::writeWholeFile(w[1], state.data(), state.size(), &error)) throw CommandError{error};
            out_ << "saved " << state.size() << " bytes to " << w[1] << "\n";
        } else if (command == "quit") {
            arguments(0, 0);
            debugger_.detach();
            out_ << "the run goes on without the debugger\n";
            return true;
        } else {
            throw CommandError{"unknown command " + command + " (help lists them)"};
        }
    } catch (const CommandError& error) {
        out_ << "error: " << error.message << "\n";
    }
    return false;
}
