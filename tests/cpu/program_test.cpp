// Whole Z80 programs of our own (tests/cpu/programs/*.asm, assembled at build
// time) run on the core in frame-sized slices; their results come out through
// OUT and are checked against the same computation done here in C++.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "cpu/cpu_harness.h"

namespace cputest {
namespace {

// Runs assembled Z80 programs on the core and compares the bytes they write to ports with results
// computed in C++. ProgramHarness loads the binary at address 0 and resets the core; a test then
// pokes any input it needs, runs to the halt and reads written(). When one harness serves several
// inputs, restart() has to come before the pokes and the run, since it reloads the program, the
// start state and an empty log. Random inputs use fixed seeds, so a failure can be repeated.
constexpr int32_t kSlice = 51200;

// A missing file is recorded as a failure and gives an empty vector; ASSERT is not possible here
// because the function returns a value.
std::vector<uint8_t> programBytes(const std::string& name) {
    std::string path = std::string(CPU_PROGRAM_DIR) + "/" + name + ".bin";
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A harness with the program at 0x0000 and every port write recorded.
class ProgramHarness : public CpuHarness {
public:
    explicit ProgramHarness(const std::string& name) {
        program_ = programBytes(name);
        addPortWrite(0x0000, 0x00FF);
        restart();
    }

    void restart() {
        poke(0x0000, program_);
        alignas(8) CpuState fresh{};
        // The zeroed state is handed over before the reset and the result is read back into st, so
        // the next run() starts from the core's reset values.
        st = fresh;
        linkAndSet();
        cpuReset();
        cpuGetState(&st);
        log.clear();
    }

    // Runs slice after slice until the program halts; returns the slices used.
    int runToHalt(int maxSlices = 2000) {
        run(kSlice);
        int slices = 1;
        while (out.halted == 0 && result == kCpuRunFinished && slices < maxSlices) {
            // resume() carries on from the core's present state, whereas run() would start again
            // from st.
            resume(kSlice);
            ++slices;
        }
        EXPECT_EQ(result, kCpuRunFinished) << "stopped on an unrecognised instruction at " << result;
        EXPECT_EQ(out.halted, 1u) << "did not halt within " << maxSlices << " slices";
        return slices;
    }

    std::vector<uint8_t> written(uint16_t port) const {
        std::vector<uint8_t> bytes;
        for (const Access& a : log)
            if (a.kind == Access::PortWrite && a.address == port) bytes.push_back(a.value);
        return bytes;
    }

private:
    std::vector<uint8_t> program_;
};

// Works bit by bit from the low end, which is why the polynomial is in reflected form. Starting
// from all ones and inverting at the end makes the result for empty input 0.
uint32_t crc32(const std::vector<uint8_t>& data) {
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

TEST(Programs, Crc32OfABlock) {
    std::mt19937 rng(1234);
    std::vector<uint8_t> random(3000);
    for (auto& b : random) b = static_cast<uint8_t>(rng());
    const std::vector<std::vector<uint8_t>> blocks = {
        {'1', '2', '3', '4', '5', '6', '7', '8', '9'},
        random,
        std::vector<uint8_t>(1, 0x00),
        std::vector<uint8_t>(700, 0xFF),
    };
    ASSERT_EQ(crc32(blocks[0]), 0xCBF43926u);  // the usual check value of this CRC
    ProgramHarness h("crc32");
    for (const auto& block : blocks) {
        h.restart();
        h.poke(0x8000, block);
        // The length goes in as a little-endian word: 3000 is 0x0BB8, so B8 then 0B.
        h.poke(0x7FF0, {lo(static_cast<uint16_t>(block.size())), hi(static_cast<uint16_t>(block.size()))});
        h.runToHalt();
        uint32_t want = crc32(block);
        std::vector<uint8_t> wantBytes = {static_cast<uint8_t>(want), static_cast<uint8_t>(want >> 8),
                                          static_cast<uint8_t>(want >> 16), static_cast<uint8_t>(want >> 24)};
        EXPECT_EQ(h.written(0x10), wantBytes) << block.size() << " bytes";
    }
}

constexpr uint64_t kTenTo16 = 10000000000000000ull;

// Packs the lowest 16 decimal digits two to a byte, least significant pair first: 1234567890123456
// becomes 56 34 12 90 78 56 34 12. Higher digits are dropped.
std::vector<uint8_t> toBcd(uint64_t value) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        uint8_t low = value % 10;
        value /= 10;
        uint8_t high = value % 10;
        value /= 10;
        bytes.push_back(static_cast<uint8_t>((high << 4) | low));
    }
    return bytes;
}

TEST(Programs, BcdAdditionAndSubtractionWithDaa) {
    std::vector<std::pair<uint64_t, uint64_t>> pairs = {
        {0, 0},
        {1, 9999999999999999ull},
        {1234567890123456ull, 8765432109876544ull},
        {5, 7},
        {9999999999999999ull, 9999999999999999ull},
        {1000000000000000ull, 1},
        {909090909090909ull, 191919191919191ull},
    };
    std::mt19937_64 rng(99);
    for (int i = 0; i < 12; ++i) pairs.emplace_back(rng() % kTenTo16, rng() % kTenTo16);

    ProgramHarness h("bcd");
    for (auto [a, b] : pairs) {
        h.restart();
        h.poke(0x8000, toBcd(a));
        h.poke(0x8010, toBcd(b));
        h.runToHalt();
        uint64_t sum = a + b;
        std::vector<uint8_t> wantSum = toBcd(sum % kTenTo16);
        wantSum.push_back(sum >= kTenTo16 ? 1 : 0);
        // A negative difference is expected as its ten's complement with a borrow of 1: 5 - 7
        // gives 9999999999999998. Adding 10^16 first keeps the unsigned value from wrapping.
        std::vector<uint8_t> wantDifference = toBcd(a >= b ? a - b : a + kTenTo16 - b);
        wantDifference.push_back(a < b ? 1 : 0);
        EXPECT_EQ(h.written(0x10), wantSum) << a << " + " << b;
        EXPECT_EQ(h.written(0x11), wantDifference) << a << " - " << b;
    }
}

TEST(Programs, SelectionSortWithIndexRegisters) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> arrays;
    std::vector<uint8_t> random(200);
    for (auto& b : random) b = static_cast<uint8_t>(rng() % 64);  // plenty of duplicates
    arrays.push_back(random);
    // The length is passed in one byte, so 255 is the longest array that fits.
    std::vector<uint8_t> descending(255);
    for (int i = 0; i < 255; ++i) descending[i] = static_cast<uint8_t>(255 - i);
    arrays.push_back(descending);
    arrays.push_back({0x42});
    arrays.push_back({0xFF, 0x00, 0x80, 0x7F, 0x01});

    ProgramHarness h("sort");
    for (const auto& array : arrays) {
        h.restart();
        h.poke(0x8000, array);
        h.poke(0x7FF0, {static_cast<uint8_t>(array.size())});
        h.runToHalt();
        std::vector<uint8_t> want = array;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(h.written(0x10), want) << array.size() << " bytes";
        EXPECT_TRUE(std::equal(want.begin(), want.end(), h.mem.begin() + 0x8000));
    }
}

TEST(Programs, BlockMovesAndSearch) {
    for (bool planted : {true, false}) {
        std::mt19937 rng(planted ? 5 : 6);
        std::vector<uint8_t> data(256);
        for (auto& b : data) {
            b = static_cast<uint8_t>(rng());
            // Removes the byte sought from the random data, so that index 100 holds the sole match
            // or there is none.
            if (b == 0x5A) b = 0x5B;
        }
        if (planted) data[100] = 0x5A;

        ProgramHarness h("blocks");
        h.poke(0x8000, data);
        h.runToHalt();

        // The expected image at 0x9000 is the first three bytes of the data, then the whole block
        // from 0x9003, 259 bytes in all.
        std::vector<uint8_t> moved(data.begin(), data.begin() + 3);
        moved.insert(moved.end(), data.begin(), data.end());
        EXPECT_TRUE(std::equal(moved.begin(), moved.end(), h.mem.begin() + 0x9000));
        unsigned sum = std::accumulate(moved.begin(), moved.end(), 0u) & 0xFFFF;
        // The search ends one past the match: index 100 leaves HL at 0x9003 + 101 = 0x9068 and 155
        // in BC. Without a match all 256 bytes are used up, so HL is 0x9103 and BC is 0.
        uint16_t hl = planted ? 0x9003 + 101 : 0x9003 + 256;
        uint16_t bc = planted ? 256 - 101 : 0;
        std::vector<uint8_t> want = {lo(static_cast<uint16_t>(sum)), hi(static_cast<uint16_t>(sum)), lo(hl), hi(hl),
                                     lo(bc), hi(bc), static_cast<uint8_t>(planted ? 1 : 0)};
        EXPECT_EQ(h.written(0x10), want) << (planted ? "with" : "without") << " the byte sought";
    }
}

TEST(Programs, InterruptMode2RoutinesReturnWithReti) {
    ProgramHarness h("im2");
    h.run(kSlice);
    ASSERT_EQ(h.out.halted, 1u);
    ASSERT_EQ(h.out.interruptMode, 2u);
    const uint16_t sp = h.out.sp;

    for (int tick = 1; tick <= 3; ++tick) {
        ASSERT_EQ(cpuInterrupt(0x40), 0) << tick;
        // The second request has to come before resume(), while the routine has not yet reached
        // RETI.
        EXPECT_EQ(cpuInterrupt(0x40), -1) << "accepted while the first is in service";
        h.resume(kSlice);
        EXPECT_EQ(h.out.halted, 1u);
        EXPECT_EQ(h.out.interruptActive, 0u) << "RETI did not end the service";
        EXPECT_EQ(h.out.sp, sp);
    }
    // The odd vector byte selects the word at table + 0x43.
    ASSERT_EQ(cpuInterrupt(0x43), 0);
    h.resume(kSlice);

    EXPECT_EQ(h.written(0x20), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(h.written(0x21), (std::vector<uint8_t>{0xB0}));
    // One byte is expected on port 0x30 per interrupt. The fourth goes to another routine, which
    // leaves port 0x20 alone, so the value 3 simply repeats.
    EXPECT_EQ(h.written(0x30), (std::vector<uint8_t>{1, 2, 3, 3}));

    // With interrupts disabled the request is refused but still wakes the CPU.
    alignas(8) CpuState s{};
    cpuGetState(&s);
    // Changing one field in a copy of the live state keeps pc, SP and the halt as they are.
    s.interruptsEnabled = 0;
    cpuSetState(&s);
    EXPECT_EQ(cpuInterrupt(0x40), -1);
    h.resume(kSlice);
    EXPECT_EQ(h.written(0x30), (std::vector<uint8_t>{1, 2, 3, 3, 3}));
    EXPECT_EQ(h.written(0x20).size(), 3u);
}

}  // namespace
}  // namespace cputest
