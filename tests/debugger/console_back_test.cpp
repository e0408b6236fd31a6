// Going back in the console: back N, back frame and rcontinue leave the
// machine exactly as a run that never went past had it (its registers, its
// memory, and the run that follows to the end), also across frames' starts.
#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

const std::string kLook = "registers\nmemory 4000 4096\n";

class ConsoleBackTest : public ConsoleFixture {
protected:
    // "frame N, stopped at 0x...." of the last stop before the first look.
    std::string placeBeforeLook() const {
        const std::string text = "\n" + output;
        const size_t look = text.find("> registers\n");
        const size_t line = text.rfind("\nframe ", look);
        if (look == std::string::npos || line == std::string::npos) return "(no stop before the look)";
        return text.substr(line + 1, text.find(':', line) - line - 1);
    }
    struct Look {
        std::string place, registers, memory;
    };
    Look look() const { return {placeBeforeLook(), answerTo("registers"), answerTo("memory 4000 4096")}; }
    std::vector<uint8_t> readBytes(const std::string& name) const {
        const std::string text = readText(path(name));
        return std::vector<uint8_t>(text.begin(), text.end());
    }
};

TEST_F(ConsoleBackTest, LeavesTheMachineAsARunThatNeverWentPast) {
    struct Case {
        const char* what;
        const char* there;  // past the place and back to it
        const char* fresh;  // straight to it
    };
    const Case cases[] = {
        {"in one frame", "step 500\nback 200\n", "step 300\n"},
        {"across a frame's start", "step 20010\nback 3000\n", "step 17010\n"},
        {"back by one over a frame's start, and on by one", "frame 6\nback\nstep\n", "frame 6\n"},
        {"back, on, and back again", "step 20010\nback 10\nstep 5\nback 2000\n", "step 18005\n"},
        {"back frame from inside a frame", "frame 5\nstep 7\nback frame\n", "frame 4\n"},
        {"back frame twice", "frame 5\nback frame\nback frame\n", "frame 3\n"},
    };
    constexpr int kFrames = 30;
    ASSERT_EQ(run(kFrames, "", {"--dump-memory", path("plain.bin"), "--screenshot", path("plain.png")}), 0) << errors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run(kFrames, c.fresh + kLook), 0) << errors;
        const Look fresh = look();
        ASSERT_EQ(run(kFrames, c.there + kLook, {"--dump-memory", path("there.bin"), "--screenshot", path("there.png")}),
                  0)
            << errors;
        const Look there = look();
        EXPECT_EQ(there.place, fresh.place) << output;
        EXPECT_EQ(there.registers, fresh.registers);
        EXPECT_EQ(there.memory, fresh.memory);
        // The run goes on from there and ends as the unbroken one.
        EXPECT_EQ(readBytes("there.bin"), readBytes("plain.bin"));
        EXPECT_EQ(readBytes("there.png"), readBytes("plain.png"));
    }
}

TEST_F(ConsoleBackTest, RcontinueLandsOnTheLastHitBeforeNow) {
    const std::string commands =
        "frame 10\nwatch w frame_count\ncontinue\ncontinue\nregisters\ncontinue\nstep 40\n"
        "rcontinue\nrcontinue\nmemory frame_count 1\nregisters\n"
        // A breakpoint on the frame's first instruction is met again too.
        "delete 1\nbreak frame_interrupt\nrcontinue\nrcontinue\n"
        "delete 2\nrcontinue\n";
    ASSERT_EQ(run(20, commands, {"--labels", KELVORAN_GAME_LABELS}), 0) << errors;
    const std::string watched = ": watch 1: write 0x4C00 <frame_count> = ";
    // The third hit is in frame 12; the second, gone back to, in frame 11.
    EXPECT_NE(answerTo("step 40").find("frame 12,"), std::string::npos) << output;
    const size_t second = output.find("> rcontinue\n");
    ASSERT_NE(second, std::string::npos);
    const std::string afterTwo = output.substr(second);
    EXPECT_NE(afterTwo.find("frame 12, stopped at 0x00FA <frame_interrupt+C>" + watched + "0x0B"), std::string::npos)
        << output;
    EXPECT_NE(afterTwo.find("frame 11, stopped at 0x00FA <frame_interrupt+C>" + watched + "0x0A"), std::string::npos)
        << output;
    // Back at the second hit: the registers as they were there, the write undone to it.
    EXPECT_NE(afterTwo.find("> memory frame_count 1\n4C00: 0A\n"), std::string::npos) << output;
    const auto registersAt = [this](size_t from) {
        const size_t at = output.find("> registers\n", from) + 12;
        return output.substr(at, output.find("\n> ", at) + 1 - at);
    };
    EXPECT_EQ(registersAt(second), registersAt(0));
    // From the watch in frame 11: its frame's start, then the one before.
    EXPECT_NE(output.find("frame 11, stopped at 0x00EE <frame_interrupt>: breakpoint 2"), std::string::npos) << output;
    EXPECT_NE(output.find("frame 10, stopped at 0x00EE <frame_interrupt>: breakpoint 2"), std::string::npos) << output;
    // Nothing to go back to: said, and the machine stays where it stopped.
    EXPECT_NE(output.find("rcontinue: no breakpoint or watch was hit since the start of frame 0\n"
                          "frame 10, stopped at 0x00EE <frame_interrupt>: breakpoint 2"),
              std::string::npos)
        << output;
}

TEST_F(ConsoleBackTest, SaysHowFarBackItCanGo) {
    ASSERT_EQ(run(10, "frame 3\nback 100000000\nback frame\nback frame\nback frame\nback frame\n"), 0) << errors;
    const std::string refused = answerTo("back 100000000");
    const std::string lead = "error: back: can go back ";
    ASSERT_EQ(refused.rfind(lead, 0), 0u) << refused;
    const std::string most = refused.substr(lead.size(), refused.find(' ', lead.size()) - lead.size());
    EXPECT_NE(refused.find("instructions at most, to the start of frame 0\n"), std::string::npos) << refused;
    EXPECT_NE(output.find("> back frame\nframe 1, stopped at"), std::string::npos) << output;
    EXPECT_NE(output.find("error: back: can go back to the start of frame 0 at most"), std::string::npos) << output;

    // As far as it says, exactly: to the first frame's start, as the run began.
    ASSERT_EQ(run(10, kLook), 0) << errors;
    const Look start = look();
    ASSERT_EQ(run(10, "frame 3\nback " + most + "\n" + kLook), 0) << errors;
    const Look back = look();
    EXPECT_EQ(back.place, start.place);
    EXPECT_EQ(back.registers, start.registers);
    EXPECT_EQ(back.memory, start.memory);

    // The states kept are the last frames' only.
    ASSERT_EQ(run(700, "frame 650\nback 100000000\n"), 0) << errors;
    EXPECT_NE(answerTo("back 100000000").find("to the start of frame 51\n"), std::string::npos) << output;
}

TEST_F(ConsoleBackTest, ReverseContinueGoesBackOnlyToHitsWhoseConditionHeld) {
    // The frame interrupt runs once a frame and counts frame_count up by one:
    // from 0x25, the last counts that hold are 0x24 and 0x20, and the watch's
    // 5 is far back.
    ASSERT_EQ(run(60, "frame 40\nbreak frame_interrupt if [frame_count] & 3 == 0\nrcontinue\nmemory frame_count 1\n"
                      "rcontinue\nmemory frame_count 1\ndelete 1\nwatch w frame_count if [frame_count] == 5\n"
                      "rcontinue\nmemory frame_count 1\n",
                  {"--labels", KELVORAN_GAME_LABELS}),
              0)
        << errors;
    size_t at = 0;
    for (const char* count : {"4C00: 24\n", "4C00: 20\n", "4C00: 05\n"}) {
        at = output.find(std::string("> memory frame_count 1\n") + count, at);
        ASSERT_NE(at, std::string::npos) << count << output;
        ++at;
    }
    EXPECT_NE(output.find(": watch 2: write 0x4C00 <frame_count> = 0x05"), std::string::npos) << output;
}

// Keys from a script in the frames gone back are delivered again as those
// frames run again, on the inputs they had (a coin put in after the frame
// gone back to is not in yet): the run ends as one that never went back.
TEST_F(ConsoleBackTest, TheKeyScriptFollowsTheMachineBack) {
    const std::string keys =
        write("run.keys", "3 down right\n12 up right\n16 down left\n20 down 3\n22 up 3\n24 up left\n");
    const auto outputs = [this, &keys](const std::string& name) {
        return std::vector<std::string>{"--input", keys, "--dump-memory", path(name + ".bin"), "--screenshot",
                                        path(name + ".png")};
    };
    ASSERT_EQ(run(40, "", outputs("plain")), 0) << errors;
    ASSERT_EQ(run(40, "frame 20\nback frame\nback frame\nback frame\nback frame\nback frame\n", outputs("back")), 0)
        << errors;
    EXPECT_NE(output.find("frame 15"), std::string::npos) << output;
    EXPECT_EQ(readBytes("back.bin"), readBytes("plain.bin"));
    EXPECT_EQ(readBytes("back.png"), readBytes("plain.png"));
}

}  // namespace
