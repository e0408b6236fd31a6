// Addresses as the console reads and shows them: one reading for every form
// (a number, a label, label+N), nothing past FFFF taken, offsets shown in
// hexadecimal so that a name typed back is the same address, and a label
// naming only the addresses near it in its own part of the address space.
#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

// Labels of our own over the game: where the parts of the address space meet.
constexpr const char* kLabels =
    "table:\tequ $1000\n"
    "TABLE_END:\tequ $1008\n"
    "code:\tequ $3f80\n"
    "ram:\tequ $4C00\n"
    "regs:\tequ $5000\n";

class ConsoleNumbersTest : public ConsoleFixture {};

TEST_F(ConsoleNumbersTest, NamesAddressesNearTheirLabelAndReadsTheNamesBack) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"3F80", "0x3F80 <code>"},      {"3FFF", "0x3FFF <code+7F>"},  {"4000", "0x4000"},
        {"10FF", "0x10FF <table+FF>"},  {"1100", "0x1100"},            {"1008", "0x1008 <TABLE_END>"},
        {"$1009", "0x1009 <table+9>"},  {"0x4C10", "0x4C10 <ram+10>"}, {"4CFF", "0x4CFF <ram+FF>"},
        {"4D00", "0x4D00"},             {"50FF", "0x50FF <regs+FF>"},  {"5100", "0x5100"},
        {"C000", "0xC000"},             {"code+7f", "0x3FFF <code+7F>"}, {"table+0x10", "0x1010 <table+10>"},
    };
    std::string commands;
    for (const Case& c : cases) commands += std::string("break ") + c.typed + "\n";
    // Each name shown, typed back.
    for (const Case& c : cases) {
        const std::string shown = c.shown;
        const size_t open = shown.find('<');
        if (open != std::string::npos) commands += "break " + shown.substr(open + 1, shown.size() - open - 2) + "\n";
    }
    ASSERT_EQ(run(1, commands, {"--labels", write("labels.txt", kLabels)}), 0) << errors;
    for (const Case& c : cases) {
        const std::string answer = answerTo(std::string("break ") + c.typed);
        EXPECT_NE(answer.find(std::string(" at ") + c.shown + "\n"), std::string::npos) << c.typed << ": " << answer;
        const std::string shown = c.shown;
        const size_t open = shown.find('<');
        if (open == std::string::npos) continue;
        const std::string name = shown.substr(open + 1, shown.size() - open - 2);
        EXPECT_NE(answerTo("break " + name).find(" at " + shown + "\n"), std::string::npos)
            << name << ": " << answerTo("break " + name);
    }
}

TEST_F(ConsoleNumbersTest, RefusesEveryAddressPastFFFFTheSameWay) {
    struct Case {
        std::string command;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"break FFFF+1", "error: FFFF+1 is past FFFF, the last address\n"},
        {"break $12345", "error: $12345 is past FFFF, the last address\n"},
        {"break 0x10000", "error: 0x10000 is past FFFF, the last address\n"},
        {"until ram+B400", "error: ram+B400 is past FFFF, the last address\n"},
        {"disassemble code+FFFFFFFFFFFFFFFFFFFF", "error: code+FFFFFFFFFFFFFFFFFFFF is past FFFF, the last address\n"},
        {"watch w 4000-10000", "error: 10000 is past FFFF, the last address\n"},
        {"break $-1", "error: not an address: $-1\n"},
        {"break code+", "error: not an address: code+\n"},
        {"break code+-1", "error: not an address: code+-1\n"},
        {"break +1", "error: not an address: +1\n"},
        {"break 0x", "error: not an address: 0x\n"},
        {"memory FFF0 17", "error: 17 bytes from FFF0 run past FFFF, the last address\n"},
        {"memory FFFF = 1 2", "error: 2 bytes from FFFF run past FFFF, the last address\n"},
        // Up to FFFF is taken, and the 64 bytes of a bare memory cut there.
        {"break ram+B3FF", "breakpoint 1 at 0xFFFF\n"},
        {"memory FFF8", "FFF8: 00 00 00 00 00 00 00 00\n"},
        {"memory FFFF = 7", "set 1 byte(s) at 0xFFFF\n"},
    };
    std::string commands;
    for (const Case& c : cases) commands += c.command + "\n";
    commands += "registers\n";
    ASSERT_EQ(run(1, commands, {"--labels", write("labels.txt", kLabels)}), 0) << errors;
    for (const Case& c : cases) EXPECT_EQ(answerTo(c.command), c.answer) << c.command;
}

}  // namespace
