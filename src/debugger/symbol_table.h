// Names for addresses, read from the label file the assembler writes
// (z80asm --label=FILE: one "name: equ $hhhh" line per label). The file holds
// the program's constants too; by the board programs' convention those are
// in capitals, and name an address only where no other label does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

class SymbolTable {
public:
    // Adds every label line of the stream; false and a reason on the first bad line.
    bool read(std::istream& in, std::string* error);
    // A regular file of at most kLargestFile bytes: a FIFO, a device or a
    // folder is refused at once, never waited on or read without end.
    bool readFile(const std::string& path, std::string* error);
    void add(const std::string& name, uint16_t address);

    // Where several labels share an address, the first one read names it.
    std::optional<std::string> nameOf(uint16_t address, bool constantsToo = true) const;
    std::optional<uint16_t> addressOf(const std::string& name) const;
    // The nearest label at or below the address, as "name" or "name+N" with N
    // in hexadecimal, as the commands read it back. Only a label at most
    // kLabelReach bytes below, in the same part of the address space
    // (memory_regions.h), names an address; others have no name.
    std::optional<std::string> describe(uint16_t address) const;
    static constexpr unsigned kLabelReach = 0xFF;
    // A label file larger than this is refused unread.
    static constexpr size_t kLargestFile = 8 * 1024 * 1024;
    bool empty() const { return byName_.empty(); }
    // Every label (not the constants), by address: the first one read of each.
    const std::map<uint16_t, std::string>& labels() const { return byAddress_; }

private:
    std::map<uint16_t, std::string> byAddress_;   // labels
    std::map<uint16_t, std::string> constants_;   // names in capitals
    std::unordered_map<std::string, uint16_t> byName_;
};
