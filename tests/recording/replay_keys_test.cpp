// Replays and key scripts: a key script's run as the board reads it, and a
// replay played through the key-script player giving the board the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "recording/replay_keys.h"
#include "recording/replay_recorder.h"
#include "recording/script_player.h"

namespace {

std::vector<ScriptedKey> parsed(const std::string& script) {
    std::istringstream in(script);
    std::string error;
    auto keys = parseInputScript(in, 1000000, &error);
    EXPECT_TRUE(keys) << error;
    return keys.value_or(std::vector<ScriptedKey>{});
}

void hold(BoardInputs& inputs, input::Control control, bool down) {
    using input::Control;
    switch (control) {
        case Control::Up: inputs.up = down; break;
        case Control::Down: inputs.down = down; break;
        case Control::Left: inputs.left = down; break;
        case Control::Right: inputs.right = down; break;
        case Control::Button1: inputs.button1 = down; break;
        case Control::Button2: inputs.button2 = down; break;
        case Control::Button3: inputs.button3 = down; break;
        default: break;
    }
}

// What the board reads frame by frame when `keys` are played the way the
// runner plays them: a reference independent of replayOfKeys.
Replay playedThroughThePlayer(const std::vector<ScriptedKey>& keys, int64_t frames) {
    ScriptPlayer player(keys);
    ReplayRecorder recorder;
    recorder.start(7);
    BoardInputs held;
    for (int64_t frame = 0; frame < frames; ++frame) {
        bool quit = false;
        player.deliverBefore(frame, [&](input::Control control, bool down) {
            if (quit) return;
            if (control == input::Control::Quit) quit = down;
            else if (control == input::Control::Reset) { if (down) recorder.reset(); }
            else hold(held, control, down);
        });
        if (quit) break;
        recorder.frame(replayBits(held));
    }
    return recorder.replay();
}

TEST(ReplayKeys, AKeyScriptsRunIsWhatTheBoardReads) {
    const std::string script =
        "10 down 3\n11 up 3\n20 down 1\n21 up 1\n"
        "30 down left\n30 down 2\n31 up 2\n40 up left\n"
        "50 down u\n60 up u\n"  // turbo changes nothing the board reads
        "70 down r\n70 up r\n"  // a reset, held nowhere
        "70 down right\n90 down down\n95 up right\n95 up down\n"
        "120 down up\n130 down escape\n131 up up\n";
    const std::vector<ScriptedKey> keys = parsed(script);
    const Replay replay = replayOfKeys(keys, 1000, 7);
    EXPECT_EQ(replay, playedThroughThePlayer(keys, 1000));
    EXPECT_EQ(replay.frames, 130) << "the Escape ends the run";
    EXPECT_EQ(replay.changes[7], (ReplayChange{70, 0x08 | kReplayReset}));
    // The run cut by its frame count instead.
    EXPECT_EQ(replayOfKeys(keys, 71, 7), playedThroughThePlayer(keys, 71));
}

TEST(ReplayKeys, AReplayPlayedAsKeysGivesTheBoardTheSame) {
    Replay replay;
    replay.romSet = 7;
    replay.frames = 400;
    uint8_t bits = 0;
    for (int64_t frame = 0; frame < replay.frames; frame += 1 + frame % 9) {
        bits = static_cast<uint8_t>((bits * 5 + 3) & 0x7F);
        replay.changes.push_back({frame, static_cast<uint8_t>(bits | (frame % 7 == 0 ? kReplayReset : 0))});
    }
    EXPECT_EQ(playedThroughThePlayer(replayKeys(replay), replay.frames), replay);
    EXPECT_EQ(replayOfKeys(replayKeys(replay), replay.frames, 7), replay);
}

}  // namespace
