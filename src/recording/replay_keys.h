// Replays and key scripts, one into the other: a replay played through the
// key-script player (the program's --playback), and a key script's run as a
// replay (the runner's --replay-link).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recording/input_script.h"
#include "recording/replay_link.h"

// The keys that give the board what `replay` gives it: for each change, the
// reset key down and up and each input that changed going down or up (from a
// state, every input let go before frame 0 first). No Escape: the run goes on
// past the replay's end.
std::vector<ScriptedKey> replayKeys(const Replay& replay);

// What a key script (as parseInputScript gives it) makes the board read in a
// run of `frames` frames, on the set `romSet`: joystick and buttons, the reset
// key going down; turbo changes nothing. An Escape going down ends the run there.
Replay replayOfKeys(const std::vector<ScriptedKey>& keys, int64_t frames, uint32_t romSet);

// The replay link a --playback value stands for: the value itself when it is
// no file's name and looks like a link (looksLikeReplayLink), or the one line
// a file of that name holds when that line is a link (as the runner's
// --replay-link writes it). Nothing for anything else: a key script.
std::optional<std::string> replayLinkFor(const std::string& value);
