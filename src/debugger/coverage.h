// Code coverage: how many times the instruction at each address began, since
// the last reset, written as an lcov tracefile over the source lines known
// (SourceLines), or, without them, as the address ranges that ran.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SourceLines;

class Coverage {
public:
    Coverage() : runs_(65536, 0) {}
    void ran(uint16_t pc) { ++runs_[pc]; }
    void reset() { std::fill(runs_.begin(), runs_.end(), 0); }
    uint32_t runs(uint16_t pc) const { return runs_[pc]; }

    // lcov's tracefile: per source file SF:, a DA:line,count for every line
    // with code (the count of its most run instruction), LF: and LH:, and
    // end_of_record.
    std::string tracefile(const SourceLines& lines, const std::string& testName) const;
    // "FROM-TO" in hexadecimal, one line per stretch of addresses whose
    // instructions ran, each instruction's length taken from `memory`.
    std::string ranRanges(const uint8_t* memory) const;

private:
    std::vector<uint32_t> runs_;
};
