// The console's events on our game: the last whole frame's writes and its
// interrupt, the frame under way's so far, one kind alone, the same list
// again after going back over the frame and running it anew, and a word it
// does not take.
#include <string>

#include "console_fixture.h"

namespace {

class ConsoleEventsTest : public ConsoleFixture {};

TEST_F(ConsoleEventsTest, ListsAFramesWritesAndItsInterruptTheSameAfterGoingBack) {
    ASSERT_EQ(run(10, "frame 5\nevents last\nevents\nevents last interrupt\nback frame\nframe\nevents last\n"
                      "events sound video\n"),
              0)
        << errors;
    const std::string last = answerTo("events last");
    // The frame handler re-arms the interrupt first thing, and the frame ends with it taken.
    EXPECT_EQ(last.rfind("frame 4: ", 0), 0u) << last;
    EXPECT_NE(last.find("pc 00F0  interrupt  5000 = "), std::string::npos) << last;
    EXPECT_NE(last.find("cycle 51200  pc "), std::string::npos) << last;
    EXPECT_NE(last.find("interrupt  taken, to 00EE"), std::string::npos) << last;
    EXPECT_NE(last.find("  video      4"), std::string::npos) << last;
    EXPECT_EQ(answerTo("events"), "frame 5 so far (to cycle 0): 0 event(s), 0 sound, 0 sprite, 0 video, 0 interrupt\n");
    // One kind: the count line as before, then its events alone.
    const std::string interrupts = answerTo("events last interrupt");
    EXPECT_EQ(interrupts.substr(0, interrupts.find('\n')), last.substr(0, last.find('\n')));
    EXPECT_EQ(interrupts.find("video"), interrupts.find("video,"));  // only in the counts
    EXPECT_NE(interrupts.find("taken, to 00EE"), std::string::npos) << interrupts;
    // Back to frame 4's start and through it again: the same writes at the same cycles.
    const size_t second = output.rfind("> events last\n");
    ASSERT_NE(second, output.find("> events last\n"));
    const size_t from = second + std::string("> events last\n").size();
    EXPECT_EQ(output.substr(from, last.size()), last);
    EXPECT_EQ(answerTo("events sound video"),
              "error: events takes last and one of sound, sprite, video, interrupt, not video\n");
}

}  // namespace
