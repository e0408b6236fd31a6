/*
 * Compares debug records with the code in memory and gives the first disagreement found, or
 * nothing. Each function's range and last instruction are checked first, then its start against
 * the linker's symbol list, if that can be read.
 */
#include "debugger/source_check.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "debugger/debug_files.h"
#include "debugger/debug_numbers.h"
#include "files/regular_file.h"

namespace {

constexpr uint16_t kProgramRomEnd = 0x4000;

// A return, a jump or a relative jump, conditional or not, or a jump through a register.
bool endsAFunction(const uint8_t* memory, uint16_t at) {
    const uint8_t op = memory[at];
    // The address is that of the last instruction's first byte, so a prefixed one needs the byte
    // after it too.
    const uint8_t next = memory[static_cast<uint16_t>(at + 1)];
    if (op == 0xC9 || op == 0xC3 || op == 0x18 || op == 0xE9) return true;
    // The mask drops the three condition bits: 0xD8 (ret c) becomes 0xC0 and 0xCA (jp z) becomes
    // 0xC2.
    if ((op & 0xC7) == 0xC0 || (op & 0xC7) == 0xC2) return true;    // ret cc, jp cc
    if (op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38) return true;  // jr cc
    if (op == 0xED) return next == 0x4D || next == 0x45;              // reti, retn
    if (op == 0xDD || op == 0xFD) return next == 0xE9;                // jp (ix), jp (iy)
    return false;
}

}  // namespace

std::optional<std::string> sourceMismatch(const SourceMap& map, const uint8_t* memory, const std::string& recordsPath) {
    for (const SourceFunction& f : map.functions()) {
        // With the end not before the start, bounding the end bounds both; 0x3FFF is the last
        // address accepted.
        if (f.end < f.start || f.end >= kProgramRomEnd)
            return f.name + " lies outside the program ROM (0x" + hexText(f.start, 4) + "-0x" + hexText(f.end, 4) + ")";
        if (f.endKnown && !endsAFunction(memory, f.end))
            return "the program has no return or jump at 0x" + hexText(f.end, 4) + ", where " + f.name + " ends";
    }
    const std::filesystem::path symbols = std::filesystem::path(recordsPath).replace_extension(".noi");
    std::error_code ignored;
    // A list that is missing, or unreadable below, does not count against the records.
    if (!std::filesystem::is_regular_file(symbols, ignored)) return std::nullopt;
    std::string error;
    const auto bytes = files::readRegularFile(symbols.string(), SourceMap::kLargestFile, "a symbol list", &error);
    if (!bytes) return std::nullopt;
    SymbolTable linker;
    readLinkerSymbols(std::string(bytes->begin(), bytes->end()), DebugFileKind::LinkerSymbols, &linker);
    for (const SourceFunction& f : map.functions()) {
        // sdcc puts an underscore before C names, so main is looked up as _main; functions the
        // list lacks are passed over.
        const auto there = linker.addressOf("_" + f.name);
        if (there && *there != f.start)
            return symbols.filename().string() + " puts " + f.name + " at 0x" + hexText(*there, 4) + ", not 0x" +
                   hexText(f.start, 4);
    }
    return std::nullopt;
}
