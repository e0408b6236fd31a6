// Fuzz target: the replay link decoder the program, the runner and the page share.
//
// The first byte picks what the rest is: a link's text as pasted (its
// checksum rarely right), or a body put in a well-formed link as it is or as
// raw deflate, so that the body's reader and the unpacking are reached.
// Checked: a link that is accepted holds changes in frame order inside the
// run and encodes to a link that decodes to the same; one that is refused
// gives a single short line of printable text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recording/replay_link.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "replay link fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<uint8_t> rest(data + 1, data + size);
    std::string link;
    switch (data[0] % 3) {
        case 0: link.assign(rest.begin(), rest.end()); break;
        case 1: link = replayText(0x12345678, kReplayStored, rest); break;
        default: link = replayText(0x12345678, kReplayDeflated, rest); break;
    }
    std::string error;
    const std::optional<Replay> replay = decodeReplay(link, &error);
    if (replay) {
        if (replay->frames < 0 || replay->frames > kMaxReplayFrames) fault("run length out of bounds", link);
        int64_t previous = -1;
        for (const ReplayChange& change : replay->changes) {
            if (change.frame <= previous || change.frame >= replay->frames) fault("change out of order or out of the run", link);
            previous = change.frame;
        }
        std::string again;
        const std::optional<Replay> round = decodeReplay(encodeReplay(*replay), &again);
        if (!round || !(*round == *replay)) fault("encoded again, it does not decode to the same", again);
        return 0;
    }
    if (error.empty() || error.size() > 300) fault("message empty or far too long", error);
    if (error.rfind("the replay link ", 0) != 0) fault("message does not name the link", error);
    for (unsigned char c : error)
        if (c < 0x20 || c >= 0x7F) fault("unprintable byte in the message", error);
    return 0;
}
