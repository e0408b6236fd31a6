// A check for an option's value: a whole number from min to max, written in
// decimal, or the line is refused with "REFUSAL, not 'VALUE'". Give it to the
// option with transform(): it writes the number back in its plain form, as
// CLI11 itself would read "010" as octal and "0x10" as hexadecimal.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace command_line {

CLI::Validator wholeNumber(int64_t min, int64_t max, std::string refusal);

}  // namespace command_line
