/*
 * Turns an address into a closure that finds it again through its label, by splitting the symbol
 * table's text for it into a name and a distance.
 */
#include "debugger/breakpoint_place.h"

#include <optional>
#include <string>

#include "debugger/debug_numbers.h"
#include "debugger/symbol_table.h"

BreakpointPlace labelPlace(const SymbolTable& symbols, uint16_t address) {
    const std::optional<std::string> name = symbols.describe(address);
    if (!name) return {};
    // describe() gives "label" or "label+N", N in hexadecimal.
    const size_t plus = name->find('+');
    const std::string label = name->substr(0, plus);
    const uint16_t offset =
        plus == std::string::npos ? 0 : static_cast<uint16_t>(hexValue(name->substr(plus + 1)).value_or(0));
    return [&symbols, label, offset]() -> std::optional<uint16_t> {
        const std::optional<uint16_t> at = symbols.addressOf(label);
        // The sum can pass FFFF: a label now at FFF0 with offset 20 hex gives 10010.
        if (!at || *at + offset > 0xFFFF) return std::nullopt;
        return static_cast<uint16_t>(*at + offset);
    };
}
