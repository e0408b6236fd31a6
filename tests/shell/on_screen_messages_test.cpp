// The on-screen messages timed on the headless counter: how long each kind
// stays, how they stack, the paused mark, and when a still picture has to be
// drawn again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_counter.h"
#include "shell/on_screen_messages.h"

namespace shell {
namespace {

using Texts = std::vector<std::string>;

class OnScreenMessagesTest : public testing::Test {
protected:
    void SetUp() override {
        clock.setFrequency(1000000);
        clock.set(123456789);  // any start: only differences count
    }
    void advanceMilliseconds(int64_t milliseconds) { clock.advance(milliseconds * 1000); }

    platform::HeadlessCounter clock;
    OnScreenMessages messages{clock};
};

// An action's outcome stays about 2 s, a start-up problem 5 s; each is up to
// the last tick before its time is over and gone at it.
TEST_F(OnScreenMessagesTest, EachMessageStaysItsOwnTime) {
    struct Case {
        const char* what;
        int64_t milliseconds;
        int64_t expected;
    };
    const Case cases[] = {
        {"an action's outcome", OnScreenMessages::kActionMilliseconds, 2000},
        {"a config file problem", OnScreenMessages::kStartupMilliseconds, 5000},
    };
    for (const Case& c : cases) {
        OnScreenMessages fresh(clock);
        fresh.show("hello", c.milliseconds);
        clock.advance(c.expected * 1000 - 1);
        EXPECT_EQ(fresh.shown(), Texts{"hello"}) << c.what;
        EXPECT_FALSE(fresh.empty()) << c.what;
        clock.advance(1);
        EXPECT_EQ(fresh.shown(), Texts{}) << c.what;
        EXPECT_TRUE(fresh.empty()) << c.what;
    }
}

// Several at once stack with the newest last; a long one put up first
// outlasts short ones after it; too many push the oldest out early.
TEST_F(OnScreenMessagesTest, MessagesStackNewestLastAndTheOldestMakeWay) {
    messages.show("config line 3: unknown key", OnScreenMessages::kStartupMilliseconds);
    advanceMilliseconds(500);
    messages.show("state saved");
    advanceMilliseconds(500);
    messages.show("turbo on");
    EXPECT_EQ(messages.shown(), (Texts{"config line 3: unknown key", "state saved", "turbo on"}));

    advanceMilliseconds(1500);  // 2 s after "state saved"
    EXPECT_EQ(messages.shown(), (Texts{"config line 3: unknown key", "turbo on"}));
    advanceMilliseconds(500);
    EXPECT_EQ(messages.shown(), Texts{"config line 3: unknown key"});
    advanceMilliseconds(2000);  // 5 s after the config problem
    EXPECT_EQ(messages.shown(), Texts{});

    Texts all;
    for (int i = 0; i < 8; ++i) {
        all.push_back("message " + std::to_string(i));
        messages.show(all.back());
    }
    const Texts newest(all.end() - OnScreenMessages::kMostShown, all.end());
    EXPECT_EQ(messages.shown(), newest);
}

// The paused mark stays for as long as the program is paused, however long,
// on its own or beside messages, and is no message itself.
TEST_F(OnScreenMessagesTest, ThePausedMarkLastsUntilThePauseEnds) {
    EXPECT_TRUE(messages.empty());
    messages.setPaused(true);
    messages.show("paused (P goes on)");
    advanceMilliseconds(3600 * 1000);
    EXPECT_TRUE(messages.paused());
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(messages.shown(), Texts{});
    messages.setPaused(false);
    EXPECT_FALSE(messages.paused());
    EXPECT_TRUE(messages.empty());
}

// A picture that is not drawn every frame (while paused) is drawn again
// exactly when what is shown changes: a message put up or taken down, the
// pause starting or ending; not while nothing changes.
TEST_F(OnScreenMessagesTest, TheRevisionMovesExactlyWhenWhatIsShownChanges) {
    uint64_t last = messages.revision();
    const auto changed = [&] {
        const uint64_t now = messages.revision();
        const bool moved = now != last;
        last = now;
        return moved;
    };
    messages.setPaused(true);
    EXPECT_TRUE(changed()) << "paused";
    messages.setPaused(true);
    EXPECT_FALSE(changed()) << "paused again";
    advanceMilliseconds(10000);
    EXPECT_FALSE(changed()) << "time passing with nothing up";

    messages.show("state saved");
    EXPECT_TRUE(changed()) << "a message put up";
    for (int step = 0; step < 19; ++step) {
        advanceMilliseconds(100);
        EXPECT_FALSE(changed()) << "while the message is up, after " << (step + 1) * 100 << " ms";
    }
    advanceMilliseconds(100);
    EXPECT_TRUE(changed()) << "the message taken down";
    EXPECT_FALSE(changed()) << "asked again";

    messages.setPaused(false);
    EXPECT_TRUE(changed()) << "the pause over";
}

}  // namespace
}  // namespace shell
