// The key script of kelvoran-headless: which key goes down or up before which frame.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"

struct ScriptedKey {
    int64_t frame;              // delivered before this frame, counted from 0
    platform::UINT message;     // WM_KEYDOWN or WM_KEYUP
    platform::WPARAM key;       // virtual-key code
};

// Lines of "FRAME down|up KEY"; blank lines and everything after '#' are
// ignored, words are separated by blanks and not case-sensitive. The keys come
// back ordered by frame, in file order within a frame. A malformed line, or a
// frame at or past `frameCount` (it would never be reached), gives nothing and a
// one-line reason naming the line in *error; text quoted from the line is
// escaped and cut short (quoteScriptText).
std::optional<std::vector<ScriptedKey>> parseInputScript(std::istream& in, int64_t frameCount, std::string* error);

// Text from a script as a message shows it: printable ASCII as it is, other
// bytes as \xNN (backslash and quote escaped too), cut after `limit` bytes of
// the original with "..." when longer.
std::string quoteScriptText(const std::string& text, size_t limit = 40);

// The longest line and the largest file a script may have: a recording of the
// longest run with a change on every frame stays well below them.
constexpr size_t kMaxScriptLine = 1024;
constexpr size_t kMaxScriptBytes = 64 * 1024 * 1024;

// Reads and parses the script file at `path`: a regular file (a FIFO or a
// device is refused at once) of at most kMaxScriptBytes; the reason it could
// not be read is part of the message.
std::optional<std::vector<ScriptedKey>> readInputScript(const std::string& path, int64_t frameCount,
                                                        std::string* error);
