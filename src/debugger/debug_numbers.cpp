/*
 * Turns hexadecimal and decimal text into 64-bit values through one shared digit loop that
 * saturates, and formats values back to hexadecimal.
 */
#include "debugger/debug_numbers.h"

#include <cstdio>

namespace {

// Sixteen times this plus fifteen is far below the 64-bit limit, so the digit loop cannot
// overflow.
constexpr uint64_t kSaturated = 0x100000000ull;

std::optional<uint64_t> digitsValue(const std::string& text, unsigned base) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        // For "1F" in base 16 the value goes from 1 to 1 * 16 + 15 = 31.
        value = value * base + digit;
        if (value > kSaturated) value = kSaturated;  // however many digits follow
    }
    return value;
}

}  // namespace

std::optional<uint64_t> hexDigitsValue(const std::string& text) { return digitsValue(text, 16); }

std::optional<uint64_t> hexValue(const std::string& text) {
    // A prefix with nothing after it leaves an empty text, which digitsValue refuses.
    if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) return digitsValue(text.substr(2), 16);
    if (!text.empty() && text[0] == '$') return digitsValue(text.substr(1), 16);
    return digitsValue(text, 16);
}

std::optional<uint64_t> decimalValue(const std::string& text) { return digitsValue(text, 10); }

// A 32-bit value needs at most eight digits, and the buffer has room for eleven and the zero.
// hexText(5, 4) gives "0005".
std::string hexText(unsigned value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}
