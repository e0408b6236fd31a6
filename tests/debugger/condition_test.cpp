// Conditions worked out against registers and memory set by hand, and the
// mistakes they are refused for, each with its column.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/cpu.h"
#include "debugger/condition.h"

namespace {

// Parses condition text into a Condition and evaluates it against one fixed set of registers and
// memory. Mistakes that show in the text alone make parse return null with a message, while a bad
// address that depends on registers surfaces only in holds, which then returns true and fills in
// the error. The tests cover these paths in turn: conditions that work out, reads that fail during
// evaluation, and text that is refused.
class ConditionTest : public testing::Test {
protected:
    void SetUp() override {
        cpu.af = 0x12C5;  // A 12; F: S Z P/V C set, H N clear
        cpu.bc = 0x3456;
        cpu.de = 0x789A;
        cpu.hl = 0x4800;
        cpu.ix = 0x1122;
        cpu.iy = 0x3344;
        cpu.sp = 0x4FF0;
        cpu.pc = 0x0123;
        cpu.afAlt = 0x1111;
        cpu.hlAlt = 0x2222;
        cpu.i = 0x3F;
        cpu.r = 0x7E;
        // Low byte first, so word[hl] gives 1234 while [hl] gives 34.
        memory[0x4800] = 0x34;
        memory[0x4801] = 0x12;
        // The last address is a valid byte read, but a word read there would also need 10000.
        memory[0xFFFF] = 0xAB;
    }
    std::shared_ptr<const Condition> parse(const std::string& text, std::string* error) {
        return Condition::parse(
            text,
            [](const std::string& name) -> std::optional<uint16_t> {
                // The only label the tests know. Other names get nullopt, which is how zz ends up
                // refused as unknown.
                if (name == "score") return 0x4800;
                return std::nullopt;
            },
            error);
    }
    CpuState cpu{};
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
};

TEST_F(ConditionTest, WorksOutRegistersFlagsAndMemory) {
    // Bare numbers are hexadecimal, and a register name wins over a hex digit. Unlike in C, & |
    // and ^ bind tighter than ==: a | 1 == 13 is (12 | 1) == 13. Comparisons yield 1 or 0, so two
    // true ones add up to 2, and any nonzero result holds, as word[hl] - [hl] does with 1200.
    const std::pair<const char*, bool> cases[] = {
        {"a == 12", true},
        {"a == #18", true},  // decimal
        {"a == 0x12 && f == c5", true},
        {"c == 56", true},   // the register, not the number C
        {"0xc == c", false},
        {"b == 34 && d == 78 && e == 9a && h == 48 && l == 0", true},
        {"bc == 3456 && de == 789a && ix == 1122 && iy == 3344 && sp == 4ff0 && pc == 123", true},
        {"ixh == 11 && ixl == 22 && iyh == 33 && iyl == 44", true},
        {"af' == 1111 && hl' == 2222 && bc' == 0 && i == 3f && r == 7e", true},
        {"sf && zf && pf && cf && !hf && !nf && vf == pf", true},
        {"[hl] == 34 && [hl + 1] == 12 && word[hl] == 1234", true},
        {"word[score] == 1234 && [score] == 34", true},
        {"byte[ffff] == ab && [$ffff] == 0xAB", true},
        {"a & 80 == 0", true},  // (a & 80) == 0
        {"a | 1 == 13 && a ^ 2 == 10", true},
        {"~a & ff == ed", true},
        {"-1 < 0 && hl - 1 < 4800 && hl + 1 > 4800 && hl >= 4800 && hl <= 4800 && hl != 0", true},
        {"(a == 12) + (b == 34) == 2", true},
        {"a == 13 || b == 34", true},
        {"a == 13 || b == 35", false},
        {"0", false},
        {"word[hl] - [hl]", true},
        {"0 && [sp + c000]", false},  // no further than needed: nothing read
        {"1 || [sp + c000]", true},
    };
    for (const auto& [text, holds] : cases) {
        std::string error;
        const auto condition = parse(text, &error);
        ASSERT_NE(condition, nullptr) << text << ": " << error;
        EXPECT_EQ(condition->holds(cpu, memory.data(), &error), holds) << text;
        // A failed read also makes holds return true, so the result alone would not prove that the
        // skipped [sp + c000] was never evaluated.
        EXPECT_EQ(error, "") << text;
    }
}

TEST_F(ConditionTest, AReadPastTheEndWorkedOutFromRegistersHoldsAndSaysWhy) {
    // Addresses are not wrapped to 16 bits: 4FF0 + C000 stays 10FF0, and 4800 - 4801 stays -1. The
    // word case starts at FFFF, which is in range, but its second byte is not.
    const std::pair<const char*, const char*> cases[] = {
        {"[sp + c000] == 0", "[10FF0] reads past FFFF"},
        {"word[hl + b7ff]", "word[FFFF] reads past FFFF"},
        {"[hl - 4801]", "[-0001] reads below 0000"},
    };
    for (const auto& [text, why] : cases) {
        std::string error;
        const auto condition = parse(text, &error);
        // Parsing has to succeed here, because these addresses depend on register values known
        // only at evaluation.
        ASSERT_NE(condition, nullptr) << text << ": " << error;
        EXPECT_TRUE(condition->holds(cpu, memory.data(), &error)) << text;
        EXPECT_EQ(error, why) << text;
    }
}

TEST_F(ConditionTest, RefusesMistakesWithTheirColumn) {
    // Columns count from 1 and include leading spaces, so the bracket in the third column is
    // reported there. An error at the end of the text points one past its last character. In the
    // nesting cases the 33rd opening bracket or ! is the first beyond the limit of 32.
    const std::pair<std::string, const char*> cases[] = {
        {"", "column 1 of the condition: the condition is empty"},
        {"a ==", "column 5 of the condition: expected a value, not the end"},
        {"a == && b", "column 6 of the condition: expected a value, not '&&'"},
        {"zz == 1", "column 1 of the condition: not a register, flag, label or number: zz"},
        {"(a == 1", "column 8 of the condition: expected ')' to close the '(' at column 1, not the end"},
        {"  [hl", "column 6 of the condition: expected ']' to close the '[' at column 3, not the end"},
        {"a = 1", "column 3 of the condition: '=' is no part of an expression (== compares)"},
        {"a ; b", "column 3 of the condition: ';' is no part of an expression"},
        {"a b", "column 3 of the condition: unexpected 'b'"},
        {"a == 10000", "column 6 of the condition: 10000 is past FFFF"},
        {"a == #65536", "column 6 of the condition: #65536 is past FFFF"},
        {"a == #1f", "column 6 of the condition: not a number: #1f (hexadecimal, or #N for decimal)"},
        // Reads whose address is the same wherever the CPU is.
        {"a == 1 && word[ffff]", "column 11 of the condition: word[FFFF] reads past FFFF"},
        {"[ffff + 1]", "column 1 of the condition: [10000] reads past FFFF"},
        {"[0 - 1]", "column 1 of the condition: [-0001] reads below 0000"},
        {std::string(40, '(') + "1" + std::string(40, ')'), "column 33 of the condition: the condition nests deeper than 32"},
        {std::string(40, '!') + "1", "column 33 of the condition: the condition nests deeper than 32"},
    };
    for (const auto& [text, why] : cases) {
        std::string error;
        EXPECT_EQ(parse(text, &error), nullptr) << text;
        EXPECT_EQ(error, why) << text;
    }
    // This makes 201 operands joined by 200 operators without any brackets, so it meets the length
    // limit and not the nesting one. The operands alone stay below 256, so the limit has to count
    // more than them.
    std::string longest = "a";
    for (int i = 0; i < 200; ++i) longest += " + a";
    std::string error;
    EXPECT_EQ(parse(longest, &error), nullptr);
    EXPECT_NE(error.find("the condition is too long (256 terms at most)"), std::string::npos) << error;
}

}  // namespace
