// The history on its own: what comes off is exactly what went on, newest
// first, across keyframes and after old groups were dropped; the limits hold.
#include <gtest/gtest.h>

#include <new>
#include <random>

#include "failing_codec.h"
#include "rewind/rewind_history.h"

namespace {

constexpr size_t kStateSize = 4096;

// States that change a little from one to the next, as a machine's do.
std::vector<std::vector<uint8_t>> driftingStates(int count) {
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> states;
    std::vector<uint8_t> state(kStateSize);
    for (auto& byte : state) byte = static_cast<uint8_t>(random());
    for (int i = 0; i < count; ++i) {
        for (int change = 0; change < 20; ++change) state[random() % kStateSize] = static_cast<uint8_t>(random());
        states.push_back(state);
    }
    return states;
}

std::vector<std::unique_ptr<rewinding::FrameCodec>> codecs() {
    std::vector<std::unique_ptr<rewinding::FrameCodec>> all;
    all.push_back(rewinding::makeZlibCodec());
#ifdef KELVORAN_HAVE_ZSTD
    all.push_back(rewinding::makeZstdCodec());
#endif
    return all;
}

// What a replay of the newest frames starts from: the whole state at or
// before the first of them, never before a break, with every frame's note
// from there up; the frames before the wanted ones are the lead.
TEST(RewindHistory, AReplayStartsAtAWholeStateAndNeverBeforeABreak) {
    constexpr size_t kGroup = rewinding::RewindHistory::kKeyframeInterval;
    struct Case {
        const char* name;
        size_t pushed;
        size_t breakAt;  // pushed as a break (pushed: none)
        size_t popped;   // taken off the top afterwards
        size_t most;
        size_t first, lead;  // the replay's first frame, and its lead
    };
    const Case cases[] = {
        {"fewer than asked for", 300, 300, 0, 1800, 0, 0},
        {"more: the whole state before the first wanted", 700, 700, 0, 300, kGroup * 3, 400 - kGroup * 3},
        {"the first wanted is whole", 2 * kGroup + 100, 2 * kGroup + 100, 0, 100, 2 * kGroup, 0},
        {"a break among the wanted starts there", 700, 500, 0, 300, 500, 0},
        // (the groups count on from the break, whole at 250 + 120)
        {"a break before the wanted is only a whole state", 700, 250, 0, 300, 250 + kGroup, 400 - 250 - kGroup},
        {"stepped back over a break", 700, 650, 60, 300, kGroup * 2, 340 - kGroup * 2},
    };
    const auto states = driftingStates(700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rewinding::RewindHistory history(10000, 1u << 30);
        for (size_t i = 0; i < c.pushed; ++i) history.push(states[i], static_cast<uint32_t>(i * 3), i == c.breakAt);
        std::vector<uint8_t> state;
        for (size_t i = 0; i < c.popped; ++i) ASSERT_TRUE(history.pop(&state));
        std::vector<uint32_t> notes;
        size_t lead = 99;
        ASSERT_TRUE(history.replay(c.most, &state, &notes, &lead));
        EXPECT_EQ(state, states[c.first]);
        ASSERT_EQ(notes.size(), c.pushed - c.popped - c.first);
        for (size_t i = 0; i < notes.size(); ++i) ASSERT_EQ(notes[i], (c.first + i) * 3) << i;
        EXPECT_EQ(lead, c.lead);
    }
    rewinding::RewindHistory empty(10, 1u << 20);
    std::vector<uint8_t> state;
    std::vector<uint32_t> notes;
    size_t lead = 0;
    EXPECT_FALSE(empty.replay(10, &state, &notes, &lead));
}

TEST(RewindHistory, GivesBackEveryStateNewestFirstWithEitherCodec) {
    const auto states = driftingStates(700);
    for (auto& codec : codecs()) {
        SCOPED_TRACE(codec->name());
        rewinding::RewindHistory history(10000, 1u << 30, std::move(codec));
        for (const auto& state : states) history.push(state);
        std::vector<uint8_t> state;
        for (int i = static_cast<int>(states.size()) - 1; i >= 0; --i) {
            ASSERT_EQ(*history.top(), states[i]) << i;
            ASSERT_TRUE(history.pop(&state));
            ASSERT_EQ(state, states[i]) << i;
        }
        EXPECT_FALSE(history.pop(&state));
        EXPECT_EQ(history.top(), nullptr);
    }
}

TEST(RewindHistory, DropsWholeOldGroupsToStayWithinItsFramesAndBytes) {
    const auto states = driftingStates(1000);
    constexpr size_t kGroup = rewinding::RewindHistory::kKeyframeInterval;
    struct Case {
        size_t frames, bytes;
    } cases[] = {{300, 1u << 30}, {10000, 64 * 1024}};
    for (const Case& limits : cases) {
        rewinding::RewindHistory history(limits.frames, limits.bytes);
        for (const auto& state : states) {
            history.push(state);
            ASSERT_LE(history.frames(), limits.frames + kGroup);
            ASSERT_LE(history.bytes(), limits.bytes + kStateSize * 2);  // the group being filled always stays
        }
        if (limits.frames < states.size()) {
            EXPECT_GE(history.frames(), limits.frames);
        }
        // What is left is the newest states, exact, down to a keyframe.
        std::vector<uint8_t> state;
        size_t back = 0;
        while (history.pop(&state)) ASSERT_EQ(state, states[states.size() - 1 - back++]);
        EXPECT_GT(back, 0u);
    }
}

TEST(RewindHistory, MemoryRunningOutThrowsAndLeavesItEmpty) {
    const auto states = driftingStates(10);
    rewinding::RewindHistory history(100, 1u << 30, std::make_unique<FailingCodec>(5, rewinding::makeZlibCodec()));
    for (int i = 0; i < 5; ++i) history.push(states[i]);
    EXPECT_THROW(history.push(states[5]), std::bad_alloc);
    EXPECT_EQ(history.frames(), 0u);
    EXPECT_EQ(history.top(), nullptr);
}

}  // namespace
