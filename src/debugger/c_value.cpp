/*
 * Formats a variable's bytes by trying its type text in turn: pointer, single integer, array of
 * integers, then plain bytes in hexadecimal for whatever matched none. Integers are gathered into
 * 64 bits before they are printed. Every index into memory is cut to 16 bits, so a variable that
 * runs past FFFF goes on at 0000.
 */
#include "debugger/c_value.h"

#include <algorithm>
#include <cstdlib>

#include "debugger/debug_numbers.h"

namespace {

// A large array or struct is shown up to this many elements or bytes, as gdb does.
constexpr int kMostShown = 64;

std::string more(int count) {
    return count > kMostShown ? " ... (" + std::to_string(count - kMostShown) + " more)" : "";
}

const char* const kIntegers[] = {"char", "short", "int", "long", "long long", "_Bool"};

bool isInteger(const std::string& type) {
    const std::string base = type.rfind("unsigned ", 0) == 0 ? type.substr(9) : type;
    for (const char* integer : kIntegers)
        if (base == integer) return true;
    return false;
}

uint64_t littleEndian(const uint8_t* memory, uint16_t address, int size) {
    uint64_t value = 0;
    // Runs from the highest byte down, so the byte at the lowest address ends up lowest: 34 12
    // gives 1234 hex.
    for (int i = size - 1; i >= 0; --i) value = value << 8 | memory[static_cast<uint16_t>(address + i)];
    return value;
}

std::string integerText(const std::string& type, const uint8_t* memory, uint16_t address, int size, bool hexToo) {
    const uint64_t bits = littleEndian(memory, address, size);
    std::string text;
    if (type.rfind("unsigned ", 0) == 0 || type == "_Bool" || size >= 8) {
        text = std::to_string(bits);
    } else {
        // Moves the sign bit up to bit 63 and back down, which extends it: the byte FF is shifted
        // by 56 and comes back as -1.
        const int shift = 64 - 8 * size;
        text = std::to_string(static_cast<int64_t>(bits << shift) >> shift);
    }
    if (hexToo && size == 1 && type != "_Bool") text += " (0x" + hexText(static_cast<unsigned>(bits), 2) + ")";
    return text;
}

std::string bytesText(const uint8_t* memory, uint16_t address, int size) {
    std::string text = "{";
    for (int i = 0; i < std::min(size, kMostShown); ++i)
        text += (i == 0 ? "" : " ") + hexText(memory[static_cast<uint16_t>(address + i)], 2);
    return text + more(size) + "}";
}

}  // namespace

std::string cValueText(const SourceGlobal& variable, const uint8_t* memory) {
    const std::string& type = variable.type;
    const int size = variable.size;
    if (size <= 0) return "{}";
    if (type.size() > 1 && type.back() == '*')
        return "0x" + hexText(static_cast<unsigned>(littleEndian(memory, variable.address, 2)), 4);
    if (isInteger(type)) return integerText(type, memory, variable.address, size, true);
    const size_t open = type.rfind(" [");
    if (type.back() == ']' && open != std::string::npos && type.find('[') == open + 1) {
        const std::string element = type.substr(0, open);
        const int count = std::atoi(type.c_str() + open + 2);
        // The element width comes from the sizes, not from the type's name: 10 bytes over 5
        // elements make 2 each. A zero count, an uneven division or a width over 8 falls through
        // to the plain bytes.
        if (count > 0 && size % count == 0 && isInteger(element) && size / count <= 8) {
            const int width = size / count;
            std::string text = "{";
            for (int i = 0; i < std::min(count, kMostShown); ++i)
                text += (i == 0 ? "" : ", ") +
                        integerText(element, memory, static_cast<uint16_t>(variable.address + i * width), width, false);
            return text + more(count) + "}";
        }
    }
    return bytesText(memory, variable.address, size);
}
