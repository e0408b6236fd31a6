// The C compiler's debug records of a small program of two files
// (data/t.c and data/u.c, built with sdcc --debug at 0x0100, data at 0x4800,
// the assembly-line records left out): lines, functions and globals.
#include <gtest/gtest.h>

#include <sstream>

#include "debugger/source_map.h"

namespace {

SourceMap twoModules() {
    SourceMap map;
    std::string error;
    EXPECT_TRUE(map.readFile(SOURCE_MAP_DATA "/two_modules.cdb", &error)) << error;
    return map;
}

TEST(SourceMap, AddressesComeBackAsTheirCLines) {
    const SourceMap map = twoModules();
    struct Case {
        uint16_t address;
        std::optional<SourceLine> line;
    };
    const Case cases[] = {
        {0x0100, SourceLine{"t.c", 5}},   // add's first instruction: its opening line
        {0x0103, SourceLine{"t.c", 6}},   // inside line 6's code
        {0x010C, SourceLine{"t.c", 9}},   // main begins where its loop's first line does
        {0x0115, SourceLine{"t.c", 11}},  // the loop's test, after its body
        {0x0126, SourceLine{"u.c", 4}},   // tick, a tail call into helper
        {0x0050, std::nullopt},           // the start-up code: no C
        {0x4800, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.lineAt(c.address), c.line) << std::hex << c.address;
    }
    EXPECT_EQ(map.files(), (std::vector<std::string>{"t.c", "u.c"}));
}

TEST(SourceMap, LinesGiveTheirFirstAddressOrTheNearestLineWithCode) {
    const SourceMap map = twoModules();
    EXPECT_EQ(map.addressOf({"t.c", 11}), 0x010C);  // the lowest of its two places
    EXPECT_EQ(map.addressOf({"t.c", 12}), 0x010E);
    EXPECT_EQ(map.addressOf({"t.c", 10}), std::nullopt);  // a declaration: no code
    EXPECT_EQ(map.nearestLineWithCode({"t.c", 10}), 11);  // 9 and 11 as near: the later
    EXPECT_EQ(map.nearestLineWithCode({"t.c", 13}), 14);
    EXPECT_EQ(map.nearestLineWithCode({"t.c", 1}), 5);
    EXPECT_EQ(map.nearestLineWithCode({"other.c", 3}), std::nullopt);
}

TEST(SourceMap, FunctionsHaveTheirRangesAndStaticOnesTheirNames) {
    const SourceMap map = twoModules();
    ASSERT_NE(map.function("helper"), nullptr);
    EXPECT_EQ(map.function("helper")->start, 0x011F);
    EXPECT_EQ(map.function("helper")->end, 0x0125);
    EXPECT_EQ(map.function("missing"), nullptr);
    const std::pair<uint16_t, const char*> at[] = {
        {0x0100, "add"}, {0x010B, "add"}, {0x010C, "main"}, {0x011E, "main"},
        {0x0120, "helper"}, {0x0126, "tick"}, {0x0128, "tick"}, {0x0200, nullptr}};
    for (const auto& [address, name] : at) {
        const SourceFunction* function = map.functionAt(address);
        EXPECT_EQ(function ? function->name : std::string("-"), name ? name : "-") << std::hex << address;
    }
}

TEST(SourceMap, GlobalsHaveTheirAddressSizeAndCType) {
    const SourceMap map = twoModules();
    struct Case {
        const char* name;
        uint16_t address;
        int size;
        const char* type;
    };
    const Case cases[] = {
        {"score", 0x4800, 1, "unsigned char"}, {"player", 0x4801, 2, "struct pos"},
        {"counter", 0x4803, 1, "unsigned char"}, {"table", 0x4804, 4, "unsigned char [4]"},
        {"ptr", 0x4808, 2, "unsigned char *"},  {"lives", 0x480A, 2, "int"},
    };
    for (const Case& c : cases) {
        const SourceGlobal* global = map.global(c.name);
        ASSERT_NE(global, nullptr) << c.name;
        EXPECT_EQ(global->address, c.address) << c.name;
        EXPECT_EQ(global->size, c.size) << c.name;
        EXPECT_EQ(global->type, c.type) << c.name;
    }
    EXPECT_EQ(map.global("n"), nullptr);  // a local, in a register
    EXPECT_EQ(map.global("__xinit_lives"), nullptr);
}

TEST(SourceMap, ABadRecordIsRefusedWithItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"M:t\nL:C$t.c$5$0_0$2:10000\n", "line 2: a linker record without an address"},
        {"L:C$t.c$x$0_0$2:100\n", "line 1: a line record without its line"},
        {"S:G$score$0_0$0({1}QQ:U),E,0,0\n", "line 1: a symbol record that cannot be read"},
        {"S:G$score$0_0$0,E,0,0\n", "line 1: a symbol record without its type"},
    };
    for (const auto& [text, reason] : cases) {
        SourceMap map;
        std::istringstream in(text);
        std::string error;
        EXPECT_FALSE(map.read(in, &error)) << text;
        EXPECT_EQ(error, reason) << text;
    }
    SourceMap map;
    std::string error;
    EXPECT_FALSE(map.readFile("/dev/zero", &error));
    EXPECT_EQ(error, "/dev/zero is not a regular file");
}

}  // namespace

namespace {

// A library compiled without its records still has its symbols' addresses in
// the linked records: a table in the ROM is no function, and a function whose
// end the records do not give has no end to check.
TEST(SourceMap, OnlyDeclaredFunctionsAreFunctionsAndTheirEndsMayBeUnknown) {
    std::istringstream in(
        "S:G$main$0_0$0({2}DF,SV:S),C,0,0\n"
        "S:G$kv_play$0_0$0({2}DF,SV:S),C,0,0\n"
        "L:G$main$0$0:100\n"
        "L:XG$main$0$0:110\n"
        "L:G$kv_play$0$0:200\n"
        "L:Fsound$top_octave$0_0$0:2AE\n");
    SourceMap map;
    std::string error;
    ASSERT_TRUE(map.read(in, &error)) << error;
    EXPECT_EQ(map.function("top_octave"), nullptr);
    ASSERT_NE(map.function("kv_play"), nullptr);
    EXPECT_FALSE(map.function("kv_play")->endKnown);
    ASSERT_NE(map.function("main"), nullptr);
    EXPECT_TRUE(map.function("main")->endKnown);
    EXPECT_EQ(map.function("main")->end, 0x0110);
}

}  // namespace
