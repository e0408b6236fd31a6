/*
 * Builds a CLI11 validator that parses the whole word, checks its range and rewrites it in place.
 */
#include "command_line/whole_number.h"

#include <charconv>

namespace command_line {

CLI::Validator wholeNumber(int64_t min, int64_t max, std::string refusal) {
    auto check = [=](std::string& value) -> std::string {
        int64_t number = 0;
        const char* end = value.data() + value.size();
        const auto [next, failure] = std::from_chars(value.data(), end, number);
        // from_chars takes no leading plus or space and stops at the first non-digit, so next !=
        // end refuses "12x".
        if (value.empty() || failure != std::errc() || next != end || number < min || number > max)
            return refusal + ", not '" + value + "'";
        value = std::to_string(number);
        return {};
    };
    return CLI::Validator(check, "whole number from " + std::to_string(min) + " to " + std::to_string(max));
}

}  // namespace command_line
