/*
 * Turns the run counts kept by address into text, which the caller writes to a file. One method
 * goes from source lines to their addresses; the other walks all the addresses and needs the
 * memory to learn how long each instruction is. Neither changes the counts.
 */
#include "debugger/coverage.h"

#include <algorithm>

#include "debugger/debug_numbers.h"
#include "debugger/disassembler.h"
#include "debugger/source_lines.h"

std::string Coverage::tracefile(const SourceLines& lines, const std::string& testName) const {
    std::string out;
    if (!testName.empty()) out += "TN:" + testName + "\n";
    for (const SourceFileLines& file : lines.files()) {
        if (file.lines.empty()) continue;  // constants only
        out += "SF:" + file.path + "\n";
        int hit = 0;
        for (const CodeLine& line : file.lines) {
            uint32_t count = 0;
            for (const auto& [first, last] : line.ranges)
                for (unsigned a = first; a <= last; ++a) count = std::max(count, runs_[a]);
            hit += count != 0;
            out += "DA:" + std::to_string(line.line) + "," + std::to_string(count) + "\n";
        }
        out += "LF:" + std::to_string(file.lines.size()) + "\nLH:" + std::to_string(hit) + "\nend_of_record\n";
    }
    return out;
}

std::string Coverage::ranRanges(const uint8_t* memory) const {
    std::string out;
    long from = -1;
    unsigned end = 0;  // one past the last byte of the stretch so far
    for (unsigned a = 0; a < 0x10000; ++a) {
        if (runs_[a] == 0) continue;
        const unsigned length = disassemble(memory, static_cast<uint16_t>(a)).length;
        // An instruction that starts exactly at end carries the stretch on: with three bytes at
        // 0100, end is 0103, so one at 0103 joins and one at 0105 starts anew.
        if (from >= 0 && a > end) {
            out += hexText(static_cast<unsigned>(from), 4) + "-" + hexText(end - 1, 4) + "\n";
            from = -1;
        }
        if (from < 0) from = a;
        // Capped so that an instruction at the top of memory ends the stretch at FFFF.
        end = std::max(end, std::min(a + length, 0x10000u));
    }
    if (from >= 0) out += hexText(static_cast<unsigned>(from), 4) + "-" + hexText(end - 1, 4) + "\n";
    return out;
}
