// Fuzz target: the debugger's conditions (break ... if, watch ... if).
//
// The first 24 bytes are the registers, the next 8 seed the memory; the rest
// is the condition's text. Checked: a refused text gives one line "column N
// of the condition: ..." with N inside the text or just past it; an accepted
// one is worked out to an answer, with no reason given or one saying which
// read went past the memory's ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "debugger/condition.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "condition fuzzer: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kRegisters = 24, kSeed = 8;
    if (size < kRegisters + kSeed) return 0;
    CpuState cpu{};
    uint16_t words[12];
    std::memcpy(words, data, sizeof words);
    cpu.af = words[0], cpu.bc = words[1], cpu.de = words[2], cpu.hl = words[3], cpu.ix = words[4];
    cpu.iy = words[5], cpu.sp = words[6], cpu.pc = words[7], cpu.afAlt = words[8], cpu.bcAlt = words[9];
    cpu.i = static_cast<uint8_t>(words[10]), cpu.r = static_cast<uint8_t>(words[11]);
    static std::vector<uint8_t> memory(65536);
    uint64_t seed;
    std::memcpy(&seed, data + kRegisters, sizeof seed);
    for (uint8_t& byte : memory) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        byte = static_cast<uint8_t>(seed >> 56);
    }
    const std::string text(reinterpret_cast<const char*>(data + kRegisters + kSeed), size - kRegisters - kSeed);
    std::string error;
    const auto condition = Condition::parse(
        text, [](const std::string& name) -> std::optional<uint16_t> {
            if (name == "score") return 0x4C40;
            return std::nullopt;
        },
        &error);
    if (!condition) {
        int column = 0;
        if (std::sscanf(error.c_str(), "column %d of the condition: ", &column) != 1 || column < 1 ||
            static_cast<size_t>(column) > text.size() + 1 || error.find('\n') != std::string::npos)
            fault("a refusal without its column", error);
        return 0;
    }
    std::string why;
    condition->holds(cpu, memory.data(), &why);
    if (!why.empty() && why.find("] reads past FFFF") == std::string::npos &&
        why.find("] reads below 0000") == std::string::npos)
        fault("an answer with an odd reason", why);
    return 0;
}
