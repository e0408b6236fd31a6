// C values as print shows them, from bytes laid out as the Z80 keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "debugger/c_value.h"

namespace {

// Places raw bytes at 0x4800 in a 64 KB memory image, describes them to cValueText as a variable
// with a name, address, size and C type, and compares the returned text. The second test covers
// variables too large to show whole.
TEST(CValueText, ShowsEachTypeAsACProgrammerReadsIt) {
    struct Case {
        const char* type;
        int size;
        std::vector<uint8_t> bytes;
        const char* shown;
    };
    // Multi-byte integers are stored low byte first: FE FF is read as 0xFFFE, which is -2 as an
    // int. Structs and floats come out as raw hex bytes in memory order.
    const Case cases[] = {
        {"unsigned char", 1, {0xFF}, "255 (0xFF)"},
        {"char", 1, {0xFF}, "-1 (0xFF)"},
        {"_Bool", 1, {0x01}, "1"},
        {"int", 2, {0xFE, 0xFF}, "-2"},
        {"unsigned int", 2, {0xFF, 0xFF}, "65535"},
        {"long", 4, {0x00, 0x00, 0x00, 0x80}, "-2147483648"},
        {"unsigned long", 4, {0x78, 0x56, 0x34, 0x12}, "305419896"},
        {"unsigned char *", 2, {0x0F, 0x48}, "0x480F"},
        {"int [3]", 6, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x01}, "{1, -1, 256}"},
        {"unsigned char [2]", 2, {0x0A, 0xFF}, "{10, 255}"},
        {"struct pos", 3, {0x0A, 0x00, 0xC3}, "{0A 00 C3}"},
        {"float", 4, {0x00, 0x00, 0x80, 0x3F}, "{00 00 80 3F}"},
        {"struct pos [2]", 4, {0x01, 0x02, 0x03, 0x04}, "{01 02 03 04}"},
    };
    for (const Case& c : cases) {
        // The 0xEE filler makes a read outside the variable's own bytes show up in the text.
        std::vector<uint8_t> memory(65536, 0xEE);
        std::copy(c.bytes.begin(), c.bytes.end(), memory.begin() + 0x4800);
        EXPECT_EQ(cValueText({"x", 0x4800, c.size, c.type}, memory.data()), c.shown) << c.type;
    }
}

TEST(CValueText, ShowsALargeVariableInPart) {
    std::vector<uint8_t> memory(65536, 0);
    // The cut comes after 64 items, bytes here and elements below: 200 - 64 leaves 136, and 100 -
    // 64 leaves 36.
    const std::string bytes = cValueText({"buffer", 0x4800, 200, "struct big"}, memory.data());
    EXPECT_EQ(bytes.substr(bytes.size() - 18), "00 ... (136 more)}");
    const std::string elements = cValueText({"table", 0x4800, 200, "int [100]"}, memory.data());
    EXPECT_EQ(elements.substr(elements.size() - 16), "0 ... (36 more)}");
}

}  // namespace
