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
