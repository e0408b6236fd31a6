// Fuzz target: the key script parser of kelvoran-headless.
//
// The first byte picks the run's length in frames; the rest is the script.
// Checked: a script that is accepted gives keys in frame order, every one
// inside the run, each a known key going down or up; one that is refused gives
// a single short line of printable text, whatever bytes the script holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "recording/input_script.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "key script fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

bool knownKey(platform::WPARAM key) {
    using namespace platform;
    switch (key) {
        case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case '1': case '2': case '3': case 'R': case 'U':
        case VK_ESCAPE:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const int64_t kFrameCounts[] = {0, 1, 2, 10, 60, 1000, 1000000};
    const int64_t frames = kFrameCounts[data[0] % (sizeof kFrameCounts / sizeof kFrameCounts[0])];
    std::istringstream script(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::string error;
    auto keys = parseInputScript(script, frames, &error);
    if (keys) {
        int64_t previous = 0;
        for (const ScriptedKey& key : *keys) {
            if (key.frame < previous || key.frame >= frames) fault("key out of order or out of the run", error);
            if (key.message != platform::WM_KEYDOWN && key.message != platform::WM_KEYUP)
                fault("neither down nor up", error);
            if (!knownKey(key.key)) fault("unknown key accepted", error);
            previous = key.frame;
        }
        return 0;
    }
    // "line N: " with N up to 20 digits, the reason (at most three quoted
    // pieces of 40 bytes, each at most four characters per byte) and the key list.
    if (error.empty() || error.size() > 800) fault("message empty or far too long", error);
    if (error.rfind("line ", 0) != 0) fault("message does not name the line", error);
    for (unsigned char c : error)
        if (c < 0x20 || c >= 0x7F) fault("unprintable byte in the message", error);
    return 0;
}
