/*
 * Parses label lines into names with 16-bit addresses and answers lookups in both directions.
 * add() files a name by address in one of two maps, chosen by its letter case, and by name in a
 * third. The first entry for a key stays, so the order of reading matters, and a failed read()
 * keeps the names added before the bad line.
 */
#include "debugger/symbol_table.h"

#include <cctype>
#include <fstream>
#include <sstream>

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
        // Five characters is the shortest form that can hold a value, as in "equ 0".
        if (colon == std::string::npos || rest.size() < 5 || rest.compare(0, 3, "equ") != 0) {
            *error = "line " + std::to_string(number) + " is not \"name: equ $hhhh\"";
            return false;
        }
        rest = trim(rest.substr(3));
        if (!rest.empty() && rest[0] == '$') rest = rest.substr(1);
        size_t used = 0;
        unsigned long value = 0;
        try {
            value = std::stoul(rest, &used, 16);
        } catch (...) {
            used = 0;
        }
        // Digits must fill the whole rest: "4C0G" stops after three characters and is refused, as
        // is text on which stoul throws.
        if (used == 0 || used != rest.size()) {
            *error = "line " + std::to_string(number) + " has no hexadecimal value";
            return false;
        }
        add(trim(line.substr(0, colon)), static_cast<uint16_t>(value));
    }
    return true;
}

bool SymbolTable::readFile(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    std::string reason;
    if (!read(in, &reason)) {
        *error = path + ": " + reason;
        return false;
    }
    return true;
}

void SymbolTable::add(const std::string& name, uint16_t address) {
    byName_.emplace(name, address);
    // A name with no lower-case letter counts as a constant, so "START2" goes to constants_ and
    // "Start" to byAddress_.
    bool capitals = true;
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
    // A constant is used only on an exact match where no label stands.
    if (const auto constant = constants_.find(address); constant != constants_.end() && !nameOf(address, false))
        return constant->second;
    // Finds the first label above the address and steps back one. With "loop" at 0x0100, 0x0103
    // gives "loop+3", the offset in decimal; below the first label there is no name.
    auto found = byAddress_.upper_bound(address);
    if (found == byAddress_.begin()) return std::nullopt;
    --found;
    if (found->first == address) return found->second;
    return found->second + "+" + std::to_string(address - found->first);
}
