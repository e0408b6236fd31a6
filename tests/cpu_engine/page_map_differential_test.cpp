// The page map against the plain list walk: random programs run with random
// handler lists through cpuRun and through the same engine built to walk the
// lists from their heads on every access (cpuRunWalkingLists). Registers,
// memory, results, cycle counts and the exact sequence of handler calls, with
// the record each handler saw, must agree.
//
// The handlers act as well: some end the slice, some change registers through
// a new state, some install the other set of lists in the middle of a run,
// some write into the image, and some request interrupts, reset the CPU or
// clear the cycle counter, so the map is rebuilt and the working registers are
// taken back at awkward moments.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/list_walk_engine.h"

namespace {

enum Action : uintptr_t {
    kPlain,
    kEndSlice,
    kNewRegisters,
    kSwapLists,
    kPokeImage,
    kInterrupt,
    kNmi,
    kReset,
    kClearCycles,
    kActionCount
};

struct ListSet {
    std::vector<MemReadRange> memReads;
    std::vector<MemWriteRange> memWrites;
    std::vector<PortReadRange> portReads;
    std::vector<PortWriteRange> portWrites;
};

struct Call {
    char kind;
    int set;    // which list set the entry belongs to
    int entry;  // its index in its list
    uint32_t address;
    uint32_t value;
    uint32_t elapsed;
    int32_t remaining;
    CpuState seen;

    bool operator==(const Call& o) const {
        return kind == o.kind && set == o.set && entry == o.entry && address == o.address && value == o.value &&
               elapsed == o.elapsed && remaining == o.remaining && std::memcmp(&seen, &o.seen, sizeof seen) == 0;
    }
};

struct Outcome {
    std::vector<uint32_t> results;
    std::vector<uint32_t> elapsed;
    std::vector<int32_t> remaining;
    std::vector<Call> calls;
    CpuState finalState;
    std::vector<uint8_t> image;
};

// One trial's world: an image, two list sets and the log. The core is process
// wide, so the handlers reach the trial through this pointer.
struct Trial;
Trial* current = nullptr;

struct Trial {
    std::vector<uint8_t> image = std::vector<uint8_t>(0x10000);
    ListSet sets[2];
    CpuState start{};
    std::vector<uint8_t> startImage;
    std::vector<uint32_t> budgets;
    std::vector<uint32_t> interruptData;
    std::vector<Call> calls;

    template <typename Entry>
    void identify(const Entry* e, int& set, int& index) const;

    void log(char kind, int set, int entry, uint32_t address, uint32_t value) {
        Call call{kind, set, entry, address, value, cpuElapsedCycles(0), cpuCyclesRemaining(), {}};
        cpuGetState(&call.seen);
        calls.push_back(call);
    }

    // What a handler does besides being logged; every action depends only on
    // the call sequence, so both engines meet the same ones.
    void act(Action action, uint32_t address, uint32_t value) {
        const uint32_t n = static_cast<uint32_t>(calls.size());
        if (n > 3000) {
            // Enough calls: only make sure that a repeating block instruction
            // (a count in BC, or in B for the port ones) ends at this step.
            const bool portCall = calls.back().kind == 'i' || calls.back().kind == 'o';
            const bool afterPortCall = n >= 2 && (calls[n - 2].kind == 'i' || calls[n - 2].kind == 'o');
            CpuState s;
            cpuGetState(&s);
            s.bc = portCall || afterPortCall ? 0x0101 : 0x0001;
            cpuSetState(&s);
            cpuEndSlice();
            return;
        }
        switch (action) {
            case kPlain:
                break;
            case kEndSlice:
                cpuEndSlice();
                break;
            case kNewRegisters: {
                CpuState s;
                cpuGetState(&s);
                s.hl = static_cast<uint16_t>(s.hl + 0x0101 * n);
                s.bc = static_cast<uint16_t>(((s.bc + n) & 0x1F) | 1);  // block instructions end soon
                s.de = static_cast<uint16_t>(s.de + address);
                cpuSetState(&s);
                break;
            }
            case kSwapLists: {
                CpuState s;
                cpuGetState(&s);
                const int other = s.memReadList == sets[0].memReads.data() ? 1 : 0;
                s.memReadList = sets[other].memReads.data();
                s.memWriteList = sets[other].memWrites.data();
                s.portReadList = sets[other].portReads.data();
                s.portWriteList = sets[other].portWrites.data();
                cpuSetState(&s);
                break;
            }
            case kPokeImage:
                image[static_cast<uint16_t>(address * 7 + n)] = static_cast<uint8_t>(value + n);
                break;
            case kInterrupt:
                cpuInterrupt(value);
                break;
            case kNmi:
                cpuNmi();
                break;
            case kReset:
                cpuReset();
                break;
            case kClearCycles:
                cpuElapsedCycles(1);
                break;
            default:
                break;
        }
    }

    static uint32_t readValue(uint32_t address) { return (address * 0x9E3779B1u + static_cast<uint32_t>(current->calls.size()) * 0x85EBCA6Bu) >> 7; }

    static uint32_t onMemRead(uint32_t address, const MemReadRange* e) {
        int set, index;
        current->identify(e, set, index);
        current->log('r', set, index, address, 0);
        const uint32_t value = readValue(address);
        current->act(static_cast<Action>(reinterpret_cast<uintptr_t>(e->user)), address, value);
        return value;
    }
    static void onMemWrite(uint32_t address, uint32_t value, const MemWriteRange* e) {
        int set, index;
        current->identify(e, set, index);
        current->log('w', set, index, address, value & 0xFF);
        current->act(static_cast<Action>(reinterpret_cast<uintptr_t>(e->user)), address, value);
    }
    static uint32_t onPortRead(uint32_t port, const PortReadRange* e) {
        int set, index;
        current->identify(e, set, index);
        current->log('i', set, index, port, 0);
        const uint32_t value = readValue(port);
        current->act(static_cast<Action>(reinterpret_cast<uintptr_t>(e->user)), port, value);
        return value;
    }
    static void onPortWrite(uint32_t port, uint32_t value, const PortWriteRange* e) {
        int set, index;
        current->identify(e, set, index);
        current->log('o', set, index, port, value & 0xFF);
        current->act(static_cast<Action>(reinterpret_cast<uintptr_t>(e->user)), port, value);
    }

    Outcome run(uint32_t (*engine)(int32_t)) {
        current = this;
        image = startImage;
        calls.clear();
        CpuState s = start;
        s.memoryBase = image.data();
        cpuSetState(&s);
        cpuElapsedCycles(1);
        Outcome out;
        for (size_t slice = 0; slice < budgets.size() && calls.size() <= 3000; ++slice) {
            const uint32_t result = engine(static_cast<int32_t>(budgets[slice]));
            out.results.push_back(result);
            out.elapsed.push_back(cpuElapsedCycles(0));
            out.remaining.push_back(cpuCyclesRemaining());
            if (result != kCpuRunFinished) {
                // Step over an unrecognised instruction so that the program goes on.
                cpuGetState(&s);
                s.pc = static_cast<uint16_t>(result + 1);
                cpuSetState(&s);
            }
            cpuInterrupt(interruptData[slice]);  // wakes a halted CPU, and sometimes is taken
        }
        out.calls = calls;
        cpuGetState(&out.finalState);
        out.image = image;
        current = nullptr;
        return out;
    }
};

template <typename Entry>
void Trial::identify(const Entry* e, int& set, int& index) const {
    for (set = 0; set < 2; ++set) {
        const Entry* first = nullptr;
        size_t size = 0;
        if constexpr (std::is_same_v<Entry, MemReadRange>) first = sets[set].memReads.data(), size = sets[set].memReads.size();
        if constexpr (std::is_same_v<Entry, MemWriteRange>) first = sets[set].memWrites.data(), size = sets[set].memWrites.size();
        if constexpr (std::is_same_v<Entry, PortReadRange>) first = sets[set].portReads.data(), size = sets[set].portReads.size();
        if constexpr (std::is_same_v<Entry, PortWriteRange>) first = sets[set].portWrites.data(), size = sets[set].portWrites.size();
        if (e >= first && e < first + size) {
            index = static_cast<int>(e - first);
            return;
        }
    }
    ADD_FAILURE() << "a handler was given an entry of no installed list";
    set = index = -1;
}

// Ranges that favour the awkward cases: edges inside a page, single addresses,
// whole pages, wide spans, overlaps, empty ranges (low above high) and bits
// above the low 16 that take no part.
uint32_t randomBound(std::mt19937& rng, uint32_t around) {
    switch (rng() % 5) {
        case 0: return rng() & 0xFFFF;
        case 1: return (around & 0xFF00) | (rng() & 0xFF);
        case 2: return (around + (rng() % 512)) & 0xFFFF;
        case 3: return around | 0xFF;
        default: return (around & 0xFFFF) | (rng() << 16);
    }
}

// Ranges gather around the area the registers point into, so that programs
// meet them often.
template <typename Entry, typename Handler>
std::vector<Entry> randomMemList(std::mt19937& rng, Handler handler, uint32_t hot) {
    std::vector<Entry> list;
    const unsigned count = rng() % 7;
    for (unsigned i = 0; i < count; ++i) {
        uint32_t low = randomBound(rng, rng() % 4 == 0 ? rng() : hot + rng() % 0x400);
        if ((low & 0xFFFF) == 0xFFFF) low ^= 1;
        uint32_t high = rng() % 8 == 0 ? randomBound(rng, rng()) : randomBound(rng, low);
        if (rng() % 6 == 0) high = low;
        list.push_back(Entry{low, high, handler, reinterpret_cast<void*>(static_cast<uintptr_t>(rng() % 9 < 5 ? kPlain : rng() % kActionCount))});
    }
    list.push_back(Entry{0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr});
    return list;
}

template <typename Entry, typename Handler>
std::vector<Entry> randomPortList(std::mt19937& rng, Handler handler) {
    std::vector<Entry> list;
    const unsigned count = rng() % 5;
    for (unsigned i = 0; i < count; ++i) {
        const uint16_t low = static_cast<uint16_t>(rng() % 0x120);
        const uint16_t high = static_cast<uint16_t>(rng() % 3 == 0 ? low : rng() % 0x120);
        list.push_back(Entry{low, high, handler, reinterpret_cast<void*>(static_cast<uintptr_t>(rng() % 9 < 5 ? kPlain : rng() % kActionCount))});
    }
    list.push_back(Entry{0xFFFF, 0xFFFF, nullptr, nullptr});
    return list;
}

// Instructions that reach the lists; 'n' stands for an address byte near the
// hot area (low byte, then high byte), 'd' for a displacement or a port.
// LDIR and its kin are left out, and no stray ED byte is made: with BC = 0 they
// move 64 KB for a handful of cycles, and programs that loop over one make the
// test slow without testing more (LDI and LDD take the same steps).
const char* const kAccessInstructions[] = {
    "77", "7E", "70", "46", "34", "35", "36d", "E5", "E1", "C5", "D1", "F5", "F1", "02", "0A", "12", "1A",
    "22nn", "2Ann", "32nn", "3Ann", "DBd", "D3d", "EDA0", "EDA8", "ED78", "ED79", "EDA2",
    "EDB3", "ED43nn", "ED5Bnn", "ED67", "DD77d", "DD7Ed", "FD34d", "FD35d", "DDCBd06", "FDCBd46", "DDE5",
    "FDE1", "DD22nn", "23", "2B", "13", "03", "E3", "CDnn", "C9", "21nn", "31nn",
};

// A program: instructions that reach the lists, between random bytes.
void randomProgram(std::mt19937& rng, std::vector<uint8_t>& image, uint32_t hot) {
    image.assign(0x10000, 0);
    size_t at = 0;
    while (at < image.size()) {
        if (rng() % 3 == 0) {
            const uint8_t byte = static_cast<uint8_t>(rng());
            image[at++] = byte == 0xED ? 0x00 : byte;
            continue;
        }
        const uint32_t near = hot + rng() % 0x400;
        int addressByte = 0;
        for (const char* p = kAccessInstructions[rng() % std::size(kAccessInstructions)]; *p && at < image.size(); ++p) {
            if (*p == 'n') {
                image[at++] = static_cast<uint8_t>(near >> (8 * addressByte++));
            } else if (*p == 'd') {
                const uint8_t byte = static_cast<uint8_t>(rng());
                image[at++] = byte == 0xED ? 0x00 : byte;
            } else {
                image[at++] = static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16));
                ++p;
            }
        }
    }
}

void randomTrial(std::mt19937& rng, Trial& t) {
    uint32_t hot = rng() & 0xFF00;
    if (hot >= 0xEA00 && hot <= 0xED00) hot = 0x8000;  // no ED among the address bytes
    for (int set = 0; set < 2; ++set) {
        t.sets[set].memReads = randomMemList<MemReadRange>(rng, &Trial::onMemRead, hot);
        t.sets[set].memWrites = randomMemList<MemWriteRange>(rng, &Trial::onMemWrite, hot);
        t.sets[set].portReads = randomPortList<PortReadRange>(rng, &Trial::onPortRead);
        t.sets[set].portWrites = randomPortList<PortWriteRange>(rng, &Trial::onPortWrite);
    }
    randomProgram(rng, t.startImage, hot);
    CpuState& s = t.start;
    uint8_t* raw = reinterpret_cast<uint8_t*>(&s);
    for (size_t i = 0; i < sizeof s; ++i) raw[i] = static_cast<uint8_t>(rng());
    s.interruptActive = rng() % 2;
    s.interruptMode = rng() % 3;
    s.interruptsEnabled = rng() % 2;
    s.halted = rng() % 8 == 0;
    for (uint16_t* pair : {&s.de, &s.hl, &s.sp, &s.ix, &s.iy}) *pair = static_cast<uint16_t>(hot + rng() % 0x400);
    s.bc = static_cast<uint16_t>(1 + rng() % 0x40);  // a block instruction with BC = 0 moves 64 KB
    s.memReadList = t.sets[0].memReads.data();
    s.memWriteList = t.sets[0].memWrites.data();
    s.portReadList = t.sets[0].portReads.data();
    s.portWriteList = t.sets[0].portWrites.data();
    t.budgets.clear();
    t.interruptData.clear();
    for (int slice = 0; slice < 8; ++slice) {
        t.budgets.push_back(rng() % 8 == 0 ? rng() % 12 : rng() % 2000);
        t.interruptData.push_back(rng() & 0xFF);
    }
}

std::string describe(const Call& c) {
    char text[160];
    std::snprintf(text, sizeof text, "%c set %d entry %d address %04X value %02X elapsed %u remaining %d record", c.kind,
                  c.set, c.entry, c.address, c.value, c.elapsed, c.remaining);
    std::string out = text;
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&c.seen);
    for (size_t i = 0; i < sizeof c.seen; ++i) {
        std::snprintf(text, sizeof text, " %02X", raw[i]);
        out += text;
    }
    return out;
}

void expectSame(const Outcome& map, const Outcome& walk, unsigned trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_EQ(map.results, walk.results);
    EXPECT_EQ(map.elapsed, walk.elapsed);
    EXPECT_EQ(map.remaining, walk.remaining);
    EXPECT_EQ(std::memcmp(&map.finalState, &walk.finalState, sizeof(CpuState)), 0) << "final records differ";
    EXPECT_TRUE(map.image == walk.image) << "images differ";
    ASSERT_EQ(map.calls.size(), walk.calls.size());
    for (size_t i = 0; i < map.calls.size(); ++i) {
        ASSERT_TRUE(map.calls[i] == walk.calls[i])
            << "call " << i << ": page map " << describe(map.calls[i]) << ", list walk " << describe(walk.calls[i]);
    }
}

TEST(PageMap, AgreesWithTheListWalkOnRandomProgramsAndLists) {
    std::mt19937 rng(20261217);
    size_t totalCalls = 0;
    size_t trialsWithSwaps = 0;
    for (unsigned trial = 0; trial < 400; ++trial) {
        Trial t;
        randomTrial(rng, t);
        const Outcome map = t.run(&cpuRun);
        const Outcome walk = t.run(&cpuRunWalkingLists);
        expectSame(map, walk, trial);
        if (::testing::Test::HasFatalFailure()) return;
        totalCalls += map.calls.size();
        if (map.finalState.memReadList != t.sets[0].memReads.data()) ++trialsWithSwaps;
    }
    // The trials must have exercised the handlers, and the list swaps inside runs.
    EXPECT_GT(totalCalls, 20000u);
    EXPECT_GT(trialsWithSwaps, 10u);
}

// Lists refilled in place between runs and handed in again under the same
// pointers: setting the state is what tells the core to look at them again.
TEST(PageMap, FollowsListsRefilledUnderTheSamePointers) {
    static std::string log;
    log.clear();
    std::vector<uint8_t> image(0x10000, 0x00);
    const uint8_t program[] = {0x7E, 0x77, 0x76};  // LD A,(HL); LD (HL),A; HALT
    std::memcpy(image.data(), program, sizeof program);
    image[0x8010] = 0x33;
    std::vector<MemReadRange> reads = {
        {0x9000, 0x90FF, [](uint32_t, const MemReadRange*) -> uint32_t { log += 'a'; return 0x01; }, nullptr},
        {0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr}};
    std::vector<MemWriteRange> writes = {{0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr}};
    writes.reserve(4);
    const std::vector<PortReadRange> portReads = {{0xFFFF, 0xFFFF, nullptr, nullptr}};
    const std::vector<PortWriteRange> portWrites = {{0xFFFF, 0xFFFF, nullptr, nullptr}};
    auto install = [&] {
        CpuState s{};
        s.memoryBase = image.data();
        s.memReadList = reads.data();
        s.memWriteList = writes.data();
        s.portReadList = portReads.data();
        s.portWriteList = portWrites.data();
        cpuSetState(&s);
        cpuReset();
        cpuGetState(&s);
        s.hl = 0x8010;
        cpuSetState(&s);
    };
    install();
    cpuRun(100);
    EXPECT_EQ(log, "");

    const MemWriteRange* const writesBefore = writes.data();
    reads[0] = {0x8000, 0x80FF, [](uint32_t, const MemReadRange*) -> uint32_t { log += 'b'; return 0x02; }, nullptr};
    writes.insert(writes.begin(), MemWriteRange{0x8010, 0x8010, [](uint32_t, uint32_t, const MemWriteRange*) { log += 'w'; }, nullptr});
    ASSERT_EQ(writes.data(), writesBefore);
    install();
    cpuRun(100);
    EXPECT_EQ(log, "bw");
    CpuState s;
    cpuGetState(&s);
    EXPECT_EQ(s.af >> 8, 0x02);
    EXPECT_EQ(image[0x8010], 0x33);
}

}  // namespace
