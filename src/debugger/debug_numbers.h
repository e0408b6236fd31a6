// Numbers as the debugger reads them. A value too large for what it names is
// refused, never cut to fit: 12345 is no address, and FFFF+1 is not 0000.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Hexadecimal digits alone; none when the text is empty or holds anything
// else. Values past 0xFFFFFFFF come out as 0xFFFFFFFF+1, so any limit below
// refuses them.
std::optional<uint64_t> hexDigitsValue(const std::string& text);
// The same with an optional 0x or $ in front, as the commands take it.
std::optional<uint64_t> hexValue(const std::string& text);
// Decimal digits alone, saturated as above.
std::optional<uint64_t> decimalValue(const std::string& text);

// Upper-case hexadecimal, at least `digits` of them.
std::string hexText(unsigned value, int digits);
