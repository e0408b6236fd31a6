// What the console does with its input and the end of the run: lines too
// long refused and skipped with memory bounded, the run ending while the
// debugger holds it told with what was not run, and a signal ending the
// session however many commands keep coming.
#include <csignal>
#include <streambuf>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "debugger/command_reader.h"

namespace {

class ConsoleInputTest : public ConsoleFixture {};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(ConsoleInputTest, RefusesLinesOverTheLimitAndGoesOn) {
    const std::string longest(CommandReader::kLongestLine, 'y');
    const std::string commands = std::string(CommandReader::kLongestLine + 1, 'x') + "\nregisters\n" + longest +
                                 "\r\n" + std::string(100000, 'z');  // the last without a line end
    ASSERT_EQ(run(1, commands), 0) << errors;
    const std::string refused = "error: a line over 4096 bytes is no command; it was skipped\n";
    EXPECT_EQ(occurrences(output, refused), 2u) << output.substr(0, 2000);
    EXPECT_NE(answerTo("registers").find("AF="), std::string::npos);
    // The longest line is read as a command, and the last one refused after it.
    EXPECT_TRUE(answerTo(longest) == "error: unknown command " + longest + " (help lists them)\n" + refused)
        << answerTo(longest).substr(0, 100);
    EXPECT_EQ(output.find("xx"), std::string::npos);
    EXPECT_EQ(output.find("zz"), std::string::npos);
}

// Bytes without end and never a line end, as /dev/zero gives them.
class EndlessZeros : public std::streambuf {
public:
    uint64_t given = 0;

protected:
    int_type underflow() override {
        setg(zeros_, zeros_, zeros_ + sizeof zeros_);
        given += sizeof zeros_;
        return 0;
    }

private:
    char zeros_[65536] = {};
};

TEST(CommandReader, SkipsALineWithoutEndUntilInterruptedOrOutOfBudget) {
    EndlessZeros zeros;
    std::istream in(&zeros);
    CommandReader reader(in, [&zeros] { return zeros.given > 64u * 1024 * 1024; });
    std::string line;
    EXPECT_EQ(reader.next(&line), CommandReader::Result::Interrupted);
    EXPECT_LE(line.capacity(), CommandReader::kLongestLine);
    EXPECT_GT(zeros.given, 64u * 1024 * 1024);

    EndlessZeros more;
    std::istream moreIn(&more);
    CommandReader limited(moreIn, nullptr);
    limited.limitTo(100000);
    EXPECT_EQ(limited.next(&line), CommandReader::Result::Unread);
    EXPECT_LE(more.given, 200000u);
}

TEST_F(ConsoleInputTest, TellsWhereTheRunEndedAndWhatWasNotRun) {
    struct Case {
        int frames;
        std::string keys;  // a key script, when not empty
        std::string commands;
        std::string told;  // the last of the output
    };
    std::string twelve = "continue\n";
    for (int i = 1; i <= 12; ++i) twelve += "memory 0 " + std::to_string(i) + "\n";
    std::string twelveTold = "the run ended after frame 2 (--frames 3), before the debugger's next stop; not run:\n";
    for (int i = 1; i <= 10; ++i) twelveTold += "  memory 0 " + std::to_string(i) + "\n";
    twelveTold += "  and more\n";
    const std::vector<Case> cases = {
        {3, "", "continue\nregisters\n# a comment\n\n  memory 0 1\n",
         "> continue\nthe run ended after frame 2 (--frames 3), before the debugger's next stop; not run:\n"
         "  registers\n  memory 0 1\n"},
        {3, "", "frame 10\n",
         "> frame 10\nthe run ended after frame 2 (--frames 3), before the debugger's next stop; every command was "
         "run\n"},
        {3, "", twelve, twelveTold},
        {10, "2 down escape\n", "continue\nregisters\n",
         "the run ended after frame 1 (Escape in the key script), before the debugger's next stop; not run:\n"
         "  registers\n"},
        {0, "", "registers\n",
         "the run ended before its first frame (--frames 0), before the debugger's next stop; not run:\n"
         "  registers\n"},
        {3, "", "continue\n" + std::string(5000, 'q') + "\n",
         "not run:\n  (a line too long to be a command)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> more;
        if (!c.keys.empty()) more = {"--input", write("keys.txt", c.keys)};
        EXPECT_EQ(run(c.frames, c.commands, more), 0) << errors;
        EXPECT_TRUE(output.size() >= c.told.size() && output.compare(output.size() - c.told.size(), c.told.size(), c.told) == 0)
            << c.commands << "\n---\n" << output;
    }
}

// Commands that keep coming, a signal raised among them (as a kill from
// outside would arrive), and then either more commands or the end of the
// input (a read the signal cut short).
class SignallingInput : public std::streambuf {
public:
    SignallingInput(std::string line, int linesBeforeSignal, int signal, bool endAfterSignal)
        : line_(std::move(line)), before_(linesBeforeSignal), signal_(signal), endAfter_(endAfterSignal) {}
    int linesGiven = 0;

protected:
    int_type underflow() override {
        // A session that would never end on its own ends here, failing.
        if (linesGiven == before_ && signal_ != 0) std::raise(signal_);
        if ((linesGiven >= before_ && endAfter_) || linesGiven == 200000) return traits_type::eof();
        ++linesGiven;
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    std::string line_;
    int before_;
    int signal_;
    bool endAfter_;
};

TEST_F(ConsoleInputTest, ASignalEndsTheSessionAndTheRunWithItsOutputs) {
    struct Case {
        const char* line;
        int signal;
        const char* name;
        bool endAfterSignal;
    };
    const std::vector<Case> cases = {
        {"registers\n", SIGTERM, "SIGTERM", false},
        {"step\n", SIGINT, "SIGINT", false},
        {"memory 4000 1\n", SIGHUP, "SIGHUP", true},
    };
    for (const Case& c : cases) {
        SignallingInput commands(c.line, 50, c.signal, c.endAfterSignal);
        std::istream in(&commands);
        const std::string memory = path(std::string("memory-") + c.name + ".bin");
        EXPECT_EQ(run(600, in, {"--dump-memory", memory}), 128 + c.signal) << c.name << errors;
        EXPECT_LT(commands.linesGiven, 200000) << c.name;
        EXPECT_NE(output.find(std::string(c.name) + ": the debugger lets go; the run ends after the frame under way\n"),
                  std::string::npos)
            << output.substr(output.size() > 500 ? output.size() - 500 : 0);
        EXPECT_NE(errors.find(std::string(c.name) + ": the run ended after "), std::string::npos) << errors;
        EXPECT_EQ(readText(memory).size(), 65536u) << c.name;
    }
}

}  // namespace
