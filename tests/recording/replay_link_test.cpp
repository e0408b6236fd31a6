// Replay links: what goes in comes out, in every form a link is pasted in,
// and every link that is not one as made is refused with its reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "recording/replay_link.h"
#include "recording/replay_recorder.h"

namespace {

// A run with something of everything: a start state, resets, changes on
// neighbouring frames and long gaps.
Replay sampleReplay() {
    Replay replay;
    replay.romSet = 0x1A2B3C4D;
    replay.frames = 20000;
    for (int i = 0; i < 300; ++i) replay.startState.push_back(static_cast<uint8_t>(i * 7));
    int64_t frame = 0;
    for (int i = 0; frame < replay.frames; ++i) {
        replay.changes.push_back({frame, static_cast<uint8_t>(((i * 37) & 0x7F) | (i % 50 == 0 ? kReplayReset : 0))});
        frame += 1 + (i * 13) % 40 + (i % 97 == 0 ? 3000 : 0);
    }
    replay.writes = {{0, 0x4C00, {1, 2, 3}}, {700, 0xFFFE, {9, 8}}, {700, 0x4000, {}}, {replay.frames, 0x8000, {7}}};
    return replay;
}

TEST(ReplayLink, WhatIsEncodedDecodesTheSameInEveryFormALinkIsPastedIn) {
    const Replay replay = sampleReplay();
    const std::string text = encodeReplay(replay);
    for (const std::string& link : {text, "https://example.org/kelvoran/#replay=" + text, "replay=" + text,
                                    "  " + text + "\r\n"}) {
        std::string error;
        const std::optional<Replay> decoded = decodeReplay(link, &error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(*decoded, replay);
        EXPECT_TRUE(looksLikeReplayLink(link));
    }
    // A body as it is, as a browser without a deflater makes it, reads the same.
    std::string error;
    const auto stored = decodeReplay(replayText(replay.romSet, kReplayStored, replayBody(replay)), &error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(*stored, replay);
    // Nothing at all from power-on reads back as nothing.
    const Replay empty{.romSet = 5};
    EXPECT_EQ(decodeReplay(encodeReplay(empty), &error), empty) << error;
    EXPECT_FALSE(looksLikeReplayLink("run.keys"));
    EXPECT_FALSE(looksLikeReplayLink("/home/player/runs/a-long-file-name.keys"));
}

TEST(ReplayLink, ABitsLookUpGivesTheHeldInputsAndTheResetOnItsFrameOnly) {
    Replay replay;
    replay.frames = 100;
    replay.changes = {{3, 0x05}, {10, 0x05 | kReplayReset}, {11, 0x40}};
    const std::pair<int64_t, uint8_t> expected[] = {{0, 0}, {2, 0}, {3, 5}, {9, 5}, {10, 0x85}, {11, 0x40}, {99, 0x40}};
    for (const auto& [frame, bits] : expected) EXPECT_EQ(replayBitsAt(replay, frame), bits) << frame;
    const BoardInputs inputs = replayInputs(0x55);
    EXPECT_TRUE(inputs.up && inputs.left && inputs.button1 && inputs.button3);
    EXPECT_FALSE(inputs.down || inputs.right || inputs.button2);
    EXPECT_EQ(replayBits(inputs), 0x55);
}

// Every way a link can go wrong, each refused with a reason naming it.
TEST(ReplayLink, BadLinksAreRefusedWithTheirReason) {
    const Replay replay = sampleReplay();
    const std::string good = encodeReplay(replay);
    std::string body = good;
    body[body.size() / 2] = body[body.size() / 2] == 'A' ? 'B' : 'A';
    Replay late = replay;
    late.changes.push_back({replay.frames, 1});
    struct Case {
        const char* what;
        std::string link;
        std::string reason;
    };
    const Case cases[] = {
        {"nothing after replay=", "https://example.org/#replay=", "holds no replay"},
        {"cut to half", good.substr(0, good.size() / 2), "is cut short: it holds"},
        {"one character short", good.substr(0, good.size() - 1), "is cut short"},
        {"three characters left", good.substr(0, 3), "is cut short"},
        {"one character changed in the middle", body, "checksum does not match"},
        {"a character added", good + "A", "damaged"},
        {"a character no link has", good.substr(0, 10) + "%" + good.substr(11), "character 11 ('%')"},
        {"too long", std::string(kMaxReplayText + 1, 'A'), "is too long"},
        {"a later version", replayText(1, kReplayDeflated, {}, kReplayFormatVersion + 1), "of a later format (version 2)"},
        {"a later packing", replayText(1, 7, {}), "of a later format"},
        {"a change past the end", replayText(1, kReplayStored, replayBody(late)), "a change comes after the run's end"},
        {"a body cut short inside", replayText(1, kReplayStored, {0x05, 0x00, 0x02, 0x01}), "damaged"},
        {"a deflated body that is not deflate", replayText(1, kReplayDeflated, {0xFF, 0xFF, 0xFF}), "do not unpack"},
    };
    Replay pastTheMemory = replay;
    pastTheMemory.writes = {{3, 0xFFFF, {1, 2}}};
    Replay pastTheEnd = replay;
    pastTheEnd.writes = {{replay.frames + 1, 0x4000, {1}}};
    const Case writes[] = {
        {"a write past the memory", replayText(1, kReplayStored, replayBody(pastTheMemory)), "outside the run or the memory"},
        {"a write past the run", replayText(1, kReplayStored, replayBody(pastTheEnd)), "outside the run or the memory"},
    };
    for (const Case& c : writes) {
        std::string error;
        EXPECT_FALSE(decodeReplay(c.link, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeReplay(c.link, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
    }
}

// Whichever single character of a link is changed, to whatever else, the
// link is refused: nothing plays a run other than the one shared.
TEST(ReplayLink, EveryChangeOfOneCharacterIsCaught) {
    Replay replay = sampleReplay();
    replay.changes.resize(40);
    replay.frames = replay.changes.back().frame + 1;
    replay.startState.clear();
    const std::string good = encodeReplay(replay);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    int changes = 0;
    for (size_t i = 0; i < good.size(); ++i) {
        for (char c : alphabet) {
            if (c == good[i]) continue;
            std::string link = good;
            link[i] = c;
            std::string error;
            const std::optional<Replay> decoded = decodeReplay(link, &error);
            EXPECT_FALSE(decoded) << "character " << i << " as '" << c << "'";
            ++changes;
        }
    }
    EXPECT_GT(changes, 0);
}

TEST(ReplayLink, AnotherSetsReplayNamesTheSetItNeeds) {
    Replay replay;
    replay.romSet = replaySetIdentity("0BADF00D");
    EXPECT_EQ(replaySetRefusal(replay, replay.romSet), "");
    EXPECT_EQ(replaySetRefusal(replay, replaySetIdentity("12345678")),
              "this replay was played on ROM set 0BADF00D, not on this one (12345678): open ROM set 0BADF00D to play it");
    EXPECT_EQ(replaySetIdentity("nothex!!"), 0u);
}

// Deflate's bits, least significant first; a Huffman code's from its top bit.
struct DeflateBits {
    std::vector<uint8_t> bytes;
    int count = 0;
    void bit(unsigned b) {
        if (count % 8 == 0) bytes.push_back(0);
        bytes.back() |= static_cast<uint8_t>((b & 1) << (count % 8));
        ++count;
    }
    void value(unsigned v, int length) {
        for (int i = 0; i < length; ++i) bit(v >> i);
    }
    void code(unsigned c, int length) {
        for (int i = length - 1; i >= 0; --i) bit(c >> i);
    }
};

TEST(ReplayLink, ABodyThatUnpacksPastTheLimitIsTooLong) {
    // One zero, then copies of 258 bytes from one back: 13 bits for each, a
    // short link that would unpack to more than any run's body.
    DeflateBits deflate;
    deflate.value(1, 1);  // the last block
    deflate.value(1, 2);  // fixed codes
    deflate.code(0x30, 8);  // literal 0
    for (size_t made = 1; made <= kMaxReplayBody; made += 258) {
        deflate.code(0xC5, 8);  // length 258
        deflate.code(0, 5);     // distance 1
    }
    deflate.code(0, 7);  // end of block
    const std::string link = replayText(1, kReplayDeflated, deflate.bytes);
    ASSERT_LT(link.size(), kMaxReplayText);
    std::string error;
    EXPECT_FALSE(decodeReplay(link, &error));
    EXPECT_NE(error.find("too long: it unpacks to more than"), std::string::npos) << error;
}

TEST(ReplayRecorder, KeepsChangesOnlyAndTakesBackTheLastFrames) {
    ReplayRecorder recorder;
    recorder.start(9);
    for (uint8_t bits : {0, 0, 1, 1, 3}) recorder.frame(bits);
    recorder.reset();
    recorder.frame(3);
    recorder.frame(0);
    Replay expected{.romSet = 9, .frames = 7, .changes = {{2, 1}, {4, 3}, {5, 3 | kReplayReset}, {6, 0}}};
    EXPECT_EQ(recorder.replay(), expected);
    // Writes go before the next frame; one made after a frame taken back goes with it.
    const uint8_t bytes[] = {5, 6};
    recorder.write(0x4C00, bytes, 2);
    expected.writes = {{7, 0x4C00, {5, 6}}};
    EXPECT_EQ(recorder.replay(), expected);
    // Two frames back (rewind), then a frame with what was held then.
    EXPECT_TRUE(recorder.dropLastFrame());
    EXPECT_TRUE(recorder.dropLastFrame());
    recorder.frame(3);
    expected.frames = 6;
    expected.changes = {{2, 1}, {4, 3}};
    expected.writes.clear();
    EXPECT_EQ(recorder.replay(), expected);
    recorder.start(9, {1, 2, 3});
    EXPECT_FALSE(recorder.dropLastFrame());
    EXPECT_EQ(recorder.replay(), (Replay{.romSet = 9, .startState = {1, 2, 3}}));
}

}  // namespace
