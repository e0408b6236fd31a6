// A plain C program built with the kit: the compiler's arithmetic helpers
// (16 x 16 -> 32-bit products among them, which the kit supplies itself),
// data copied from ROM at start-up, the C library's string functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "kit/kit_run.h"

namespace {

using namespace kit_test;

TEST(KitPlainC, ArithmeticAndDataComeOutAsInC) {
    const std::filesystem::path build = std::filesystem::path(KELVORAN_KIT_PLAIN_C) / "build";
    const auto symbols = readMapSymbols(build / "plain.map");
    const Outputs run = runSet(build / "plain", 3, "", "plain_c");
    ASSERT_EQ(run.memory.size(), 65536u);
    auto at = [&](const char* name, int index, int size) {
        uint32_t value = 0;
        for (int n = 0; n < size; ++n) value |= uint32_t(run.memory[symbols.at(name) + size * index + n]) << (8 * n);
        return value;
    };
    ASSERT_EQ(at("done", 0, 1), 1u) << "main() did not finish";

    const int16_t pairs[][2] = {{1234, 1000}, {-1234, 1000}, {1234, -1000}, {-1234, -1000}, {-32768, -32768},
                                {32767, -32768}, {255, 255}, {-1, 1}, {0x80, 0x80}, {-129, 300}};
    for (int i = 0; i < int(std::size(pairs)); ++i) {
        const int16_t a = pairs[i][0], b = pairs[i][1];
        SCOPED_TRACE(std::to_string(a) + ", " + std::to_string(b));
        EXPECT_EQ(int32_t(at("products", i, 4)), int32_t(a) * b);
        EXPECT_EQ(at("unsigned_products", i, 4), uint32_t(uint16_t(a)) * uint16_t(b));
        EXPECT_EQ(int16_t(at("quotients", i, 2)), int16_t(a / b));
        EXPECT_EQ(int16_t(at("remainders", i, 2)), int16_t(a % b));
    }
    EXPECT_EQ(at("initialised", 0, 4), 123456790u);
    EXPECT_EQ(std::memcmp(&run.memory[symbols.at("text")], "PLAIN C", 8), 0);
}

}  // namespace
