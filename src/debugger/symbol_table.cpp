/*
 * Parses "name: equ $hhhh" lines into one map from names to addresses and two maps from addresses
 * to names, one of them for names without lower-case letters. Data takes a single path: readFile
 * fetches the bytes, read checks them line by line, and add stores each result. Lines stored
 * before a bad one stay in the table when read returns false. The lookups change nothing and
 * prefer an ordinary label to a constant at the same address.
 */
#include "debugger/symbol_table.h"

#include <cctype>
#include <sstream>

#include "debugger/debug_numbers.h"
#include "debugger/memory_regions.h"
#include "files/regular_file.h"

namespace {

std::string trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

bool SymbolTable::read(std::istream& in, std::string* error) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = trim(line);
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        std::string rest = colon == std::string::npos ? std::string() : trim(line.substr(colon + 1));
        // Five characters is the shortest accepted form, "equ" with a space and one digit, as in
        // "equ 5".
        if (colon == std::string::npos || rest.size() < 5 || rest.compare(0, 3, "equ") != 0) {
            *error = "line " + std::to_string(number) + " is not \"name: equ $hhhh\"";
            return false;
        }
        rest = trim(rest.substr(3));
        const std::string name = trim(line.substr(0, colon));
        // The dollar sign is optional: "$4C00" and "4C00" are read alike.
        const std::optional<uint64_t> value = hexDigitsValue(!rest.empty() && rest[0] == '$' ? rest.substr(1) : rest);
        if (!value) {
            *error = "line " + std::to_string(number) + " has no hexadecimal value";
            return false;
        }
        // This must come before the cast to 16 bits below, which would turn 10000 into address 0.
        if (*value > 0xFFFF) {
            *error = "line " + std::to_string(number) + ": " + rest + " is past the last address, FFFF";
            return false;
        }
        if (name.empty()) {
            *error = "line " + std::to_string(number) + " has no name";
            return false;
        }
        add(name, static_cast<uint16_t>(*value));
    }
    return true;
}

bool SymbolTable::readFile(const std::string& path, std::string* error) {
    const auto bytes = files::readRegularFile(path, kLargestFile, "a label file", error);
    if (!bytes) return false;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::string reason;
    if (!read(in, &reason)) {
        *error = path + ": " + reason;
        return false;
    }
    return true;
}

void SymbolTable::add(const std::string& name, uint16_t address) {
    // emplace leaves an existing key alone, so the first address of a repeated name wins, and
    // likewise the first name of a shared address.
    byName_.emplace(name, address);
    bool capitals = true;
    // Digits and underscores don't count against capitals: "RAM_2" is a constant, "Ram_2" a label.
    for (char c : name) capitals = capitals && !std::islower(static_cast<unsigned char>(c));
    (capitals ? constants_ : byAddress_).emplace(address, name);
}

std::optional<std::string> SymbolTable::nameOf(uint16_t address, bool constantsToo) const {
    if (const auto found = byAddress_.find(address); found != byAddress_.end()) return found->second;
    if (!constantsToo) return std::nullopt;
    if (const auto found = constants_.find(address); found != constants_.end()) return found->second;
    return std::nullopt;
}

std::optional<uint16_t> SymbolTable::addressOf(const std::string& name) const {
    const auto found = byName_.find(name);
    if (found == byName_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> SymbolTable::describe(uint16_t address) const {
    // A constant names only its exact address; offsets are measured from labels alone.
    if (const auto constant = constants_.find(address); constant != constants_.end() && !nameOf(address, false))
        return constant->second;
    // upper_bound finds the first label past the address, so the one before it is the nearest at
    // or below. With labels at 0x100 and 0x120, address 0x11F steps back to 0x100 and gets offset
    // 0x1F.
    auto found = byAddress_.upper_bound(address);
    if (found == byAddress_.begin()) return std::nullopt;
    --found;
    if (found->first == address) return found->second;
    const unsigned offset = address - found->first;
    if (offset > kLabelReach || memoryRegionStart(found->first) != memoryRegionStart(address)) return std::nullopt;
    return found->second + "+" + hexText(offset, 1);
}
