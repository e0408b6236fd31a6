// Fuzz target: the Z80 core through its public header alone.
//
// The input builds a host: two 64 KB images (a handler may switch the core
// between them), a register record, four handler lists of up to four entries,
// and a series of runs with budgets from the whole signed range, each followed
// by an interrupt, an NMI, a reset or a counter clear. Handlers check every call
// the core makes and may end the slice, change registers, switch the image or
// raise an interrupt, as a host may.
//
// Checked: every run ends; its result is kCpuRunFinished or the address the
// CPU stopped at; the cycle counter moves forward by no more than the budget
// allows and not at all for a negative one; handlers see only addresses in
// their own range and entries of their own list; the lists and the field the
// core must never touch stay as they were (and AddressSanitizer watches the
// images and lists, each allocated to its exact size); and the same input gives
// the same results, registers, memory and handler calls a second time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "cpu/cpu.h"

namespace {

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "cpu core fuzzer: %s\n", what);
    std::abort();
}

#define CHECK(condition)                 \
    do {                                 \
        if (!(condition)) fault(#condition); \
    } while (0)

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
    uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
    bool empty() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// What a handler does besides answering the access.
enum class Action : uint8_t { none, endSlice, changeRegisters, switchImage, interrupt, nmi, count };

// Per-entry behaviour, reached through the entry's user pointer.
struct EntryBehaviour {
    Action action;
    uint8_t value;  // mixed into read results and register changes
    int list;       // which list the entry belongs to
    int index;      // its place in that list
};

constexpr size_t kImageSize = 0x10000;
constexpr int kMaxEntries = 4;
// Register changes, switches and interrupts from handlers are capped per run,
// so that a handler cannot keep a block instruction going for ever (BC reset
// on every step), which would be the host's loop, not the core's.
constexpr int kMaxHandlerInterventions = 8;
// The most one instruction can charge past its budget check: a repeating block
// instruction with BC at 0xFFFF, 21 cycles per byte after the check.
constexpr uint64_t kLargestOvershoot = 21ull * 0x10000 + 64;

struct Host;
Host* host = nullptr;

struct Host {
    std::unique_ptr<uint8_t[]> images[2];
    std::unique_ptr<MemReadRange[]> memReads;
    std::unique_ptr<MemWriteRange[]> memWrites;
    std::unique_ptr<PortReadRange[]> portReads;
    std::unique_ptr<PortWriteRange[]> portWrites;
    int listLength[4] = {};  // entries before the end marker
    std::vector<EntryBehaviour> behaviours[4];
    std::vector<uint8_t> listBytes[4];  // the lists as built, to see that nothing wrote into them
    int interventions = 0;
    uint64_t callDigest = 0xCBF29CE484222325ull;

    void note(uint64_t value) { callDigest = (callDigest ^ value) * 0x100000001B3ull; }
};

const EntryBehaviour& behaviourOf(void* user, int list, const void* entry, const void* first) {
    CHECK(user != nullptr);
    const auto& behaviour = *static_cast<const EntryBehaviour*>(user);
    CHECK(behaviour.list == list);
    // The entry handed over is the one the behaviour was made for, inside its list.
    const auto offset = static_cast<const uint8_t*>(entry) - static_cast<const uint8_t*>(first);
    const size_t entrySize = list < 2 ? sizeof(MemReadRange) : sizeof(PortReadRange);
    CHECK(offset >= 0 && static_cast<size_t>(offset) == behaviour.index * entrySize);
    CHECK(behaviour.index < host->listLength[list]);
    return behaviour;
}

void act(const EntryBehaviour& behaviour) {
    if (behaviour.action == Action::none) return;
    if (behaviour.action == Action::endSlice) {
        cpuEndSlice();
        return;
    }
    if (host->interventions >= kMaxHandlerInterventions) return;
    ++host->interventions;
    switch (behaviour.action) {
        case Action::changeRegisters: {
            CpuState s;
            cpuGetState(&s);
            s.bc = static_cast<uint16_t>(s.bc ^ (behaviour.value * 0x0101));
            s.hl = static_cast<uint16_t>(s.hl + behaviour.value);
            s.de = static_cast<uint16_t>(s.de - behaviour.value);
            if (behaviour.value & 1) s.pc = static_cast<uint16_t>(s.pc + behaviour.value);
            cpuSetState(&s);
            break;
        }
        case Action::switchImage: {
            CpuState s;
            cpuGetState(&s);
            s.memoryBase = s.memoryBase == host->images[0].get() ? host->images[1].get() : host->images[0].get();
            cpuSetState(&s);
            break;
        }
        case Action::interrupt:
            cpuInterrupt(behaviour.value);
            break;
        case Action::nmi:
            cpuNmi();
            break;
        default:
            break;
    }
}

template <typename Range>
void checkMemoryRange(uint32_t address, const Range* entry) {
    CHECK(address <= 0xFFFF);
    CHECK(address >= (entry->low & 0xFFFF) && address <= (entry->high & 0xFFFF));
}

uint32_t onMemRead(uint32_t address, const MemReadRange* entry) {
    const EntryBehaviour& b = behaviourOf(entry->user, 0, entry, host->memReads.get());
    checkMemoryRange(address, entry);
    host->note(0x100000 | address);
    act(b);
    return (address * 0x9E37u) ^ b.value ^ 0xFFFFFF00u;  // the core keeps only the low byte
}

void onMemWrite(uint32_t address, uint32_t value, const MemWriteRange* entry) {
    const EntryBehaviour& b = behaviourOf(entry->user, 1, entry, host->memWrites.get());
    checkMemoryRange(address, entry);
    host->note(0x200000 | address | (value & 0xFF) << 24);
    act(b);
}

uint32_t onPortRead(uint32_t port, const PortReadRange* entry) {
    const EntryBehaviour& b = behaviourOf(entry->user, 2, entry, host->portReads.get());
    CHECK(port <= 0xFF);
    CHECK(port >= entry->low && port <= entry->high);
    host->note(0x300000 | port);
    act(b);
    return port ^ b.value;
}

void onPortWrite(uint32_t port, uint32_t value, const PortWriteRange* entry) {
    const EntryBehaviour& b = behaviourOf(entry->user, 3, entry, host->portWrites.get());
    CHECK(port <= 0xFF);
    CHECK(port >= entry->low && port <= entry->high);
    host->note(0x400000 | port | (value & 0xFF) << 24);
    act(b);
}

// Budgets: the edges of the signed range, the edges of an instruction's cost,
// a frame, and anything up to a frame; the runs of one input share one frame
// of cycles between them (see runOnce). Not more: a block copy with BC at 0
// moves 65,536 bytes for 21 cycles, so a program looping on one does some
// 3,000 bytes of work per cycle, and inputs of many runs of several frames each
// took longer than the time allowed per input under the sanitizers, and made
// the ones grown from them as slow.
constexpr int32_t kCyclesPerInput = 51200;

int32_t budgetFrom(Input& in) {
    static const int32_t kSpecial[] = {INT32_MIN, INT32_MIN + 1, INT32_MIN + 23, -51200, -21, -1, 0, 1, 3, 4, 7,
                                       8, 21, 23, 51200};
    const uint8_t pick = in.u8();
    if (pick < 64) return kSpecial[pick % (sizeof kSpecial / sizeof kSpecial[0])];
    return static_cast<int32_t>(in.u32() % (51200 + 1));
}

template <typename Range>
void buildList(Input& in, Host& h, int list, std::unique_ptr<Range[]>& entries, Range endMarker, auto handler) {
    const int count = in.u8() % (kMaxEntries + 1);
    entries.reset(new Range[count + 1]);
    h.behaviours[list].resize(kMaxEntries);
    h.listLength[list] = count;
    for (int i = 0; i < count; ++i) {
        EntryBehaviour& b = h.behaviours[list][i];
        const uint8_t kind = in.u8();
        b.action = static_cast<Action>(kind % static_cast<uint8_t>(Action::count));
        b.value = in.u8();
        b.list = list;
        b.index = i;
        Range& r = entries[i];
        if constexpr (sizeof(r.low) == 4) {
            // Memory entries: only the low 16 bits take part; the rest is noise.
            r.low = in.u32();
            r.high = in.u32();
            if ((r.low & 0xFFFF) == 0xFFFF) r.low ^= 1;  // an early end marker would hide the rest
        } else {
            r.low = static_cast<uint16_t>(in.u8() | (in.u8() & 1) << 8);  // ports beyond 0xFF never match
            r.high = static_cast<uint16_t>(in.u8() | (in.u8() & 1) << 8);
            if (r.low == 0xFFFF) r.low = 0xFFFE;
        }
        r.handler = handler;
        r.user = &b;
    }
    entries[count] = endMarker;
    const auto* bytes = reinterpret_cast<const uint8_t*>(entries.get());
    h.listBytes[list].assign(bytes, bytes + sizeof(Range) * (count + 1));
}

struct Outcome {
    std::vector<uint32_t> results;
    std::vector<uint32_t> elapsed;
    std::vector<uint8_t> registers;
    uint64_t imageDigest[2];
    uint64_t callDigest;

    bool operator==(const Outcome&) const = default;
};

uint64_t digest(const uint8_t* bytes, size_t size) {
    uint64_t d = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < size; ++i) d = (d ^ bytes[i]) * 0x100000001B3ull;
    return d;
}

Outcome runOnce(const uint8_t* data, size_t size) {
    Input in(data, size);
    Host h;
    host = &h;
    for (auto& image : h.images) image.reset(new uint8_t[kImageSize]);

    // Images: a fill byte, then code at pc and chunks anywhere, wrapping at the top.
    const uint8_t fill = in.u8();
    std::memset(h.images[0].get(), fill, kImageSize);
    std::memset(h.images[1].get(), fill ^ 0x76, kImageSize);

    CpuState state{};
    auto* registers = reinterpret_cast<uint8_t*>(&state) + offsetof(CpuState, interruptActive);
    const size_t registerBytes = sizeof(CpuState) - offsetof(CpuState, interruptActive);
    for (size_t i = 0; i < registerBytes; ++i) registers[i] = in.u8();
    // Mostly the meaningful interrupt states, sometimes anything at all.
    if (state.interruptMode & 0x80000000u) state.interruptMode &= 3;
    if (in.u8() & 1) state.halted = 0;

    const int chunks = in.u8() % 6;
    for (int c = 0; c <= chunks; ++c) {
        uint16_t at = c == 0 ? state.pc : in.u16();
        const int image = c == 0 ? 0 : in.u8() & 1;
        const int length = in.u8();
        for (int i = 0; i < length; ++i) h.images[image][at++] = in.u8();
    }

    buildList(in, h, 0, h.memReads, MemReadRange{0xFFFFFFFF, 0, nullptr, nullptr}, &onMemRead);
    buildList(in, h, 1, h.memWrites, MemWriteRange{0x1234FFFF, 0, nullptr, nullptr}, &onMemWrite);
    buildList(in, h, 2, h.portReads, PortReadRange{0xFFFF, 0, nullptr, nullptr}, &onPortRead);
    buildList(in, h, 3, h.portWrites, PortWriteRange{0xFFFF, 0, nullptr, nullptr}, &onPortWrite);

    state.memoryBase = h.images[0].get();
    state.memReadList = h.memReads.get();
    state.memWriteList = h.memWrites.get();
    state.portReadList = h.portReads.get();
    state.portWriteList = h.portWrites.get();
    state.reserved = 0xA5C3E1F0;
    cpuSetState(&state);
    cpuElapsedCycles(1);

    Outcome outcome;
    const int runs = in.u8() % 8 + 1;
    int32_t cyclesLeft = kCyclesPerInput;
    for (int run = 0; run < runs; ++run) {
        int32_t budget = budgetFrom(in);
        if (budget > cyclesLeft) budget = cyclesLeft;
        if (budget > 0) cyclesLeft -= budget;
        CpuState before;
        cpuGetState(&before);
        const uint32_t elapsedBefore = cpuElapsedCycles(0);
        h.interventions = 0;

        const uint32_t result = cpuRun(budget);

        const uint64_t spent = static_cast<uint32_t>(cpuElapsedCycles(0) - elapsedBefore);
        CpuState after;
        cpuGetState(&after);
        CHECK(result == kCpuRunFinished || result <= 0xFFFF);
        if (result != kCpuRunFinished) CHECK(after.pc == result);
        if (budget < 0) {
            CHECK(spent == 0);
            CHECK(std::memcmp(&before, &after, sizeof before) == 0);
        } else if (before.halted != 0) {
            CHECK(spent == static_cast<uint64_t>(budget));
        } else {
            CHECK(spent <= static_cast<uint64_t>(budget) + kLargestOvershoot);
        }
        CHECK(after.reserved == 0xA5C3E1F0);
        CHECK(after.memReadList == h.memReads.get() && after.memWriteList == h.memWrites.get());
        CHECK(after.portReadList == h.portReads.get() && after.portWriteList == h.portWrites.get());
        CHECK(after.memoryBase == h.images[0].get() || after.memoryBase == h.images[1].get());
        outcome.results.push_back(result);
        outcome.elapsed.push_back(static_cast<uint32_t>(spent));

        // Between runs: what a host may do.
        const uint8_t between = in.u8();
        switch (between % 6) {
            case 1: outcome.results.push_back(static_cast<uint32_t>(cpuInterrupt(in.u8()))); break;
            case 2: outcome.results.push_back(static_cast<uint32_t>(cpuNmi())); break;
            case 3: cpuReset(); break;
            case 4: cpuElapsedCycles(1); break;
            case 5: cpuEndSlice(); break;  // no effect on the next run
            default: break;
        }
    }

    CpuState final;
    cpuGetState(&final);
    const auto* finalRegisters = reinterpret_cast<const uint8_t*>(&final) + offsetof(CpuState, interruptActive);
    outcome.registers.assign(finalRegisters, finalRegisters + registerBytes);
    outcome.registers.push_back(final.memoryBase == h.images[1].get());
    for (int i = 0; i < 2; ++i) outcome.imageDigest[i] = digest(h.images[i].get(), kImageSize);
    outcome.callDigest = h.callDigest;

    CHECK(std::memcmp(h.listBytes[0].data(), h.memReads.get(), h.listBytes[0].size()) == 0);
    CHECK(std::memcmp(h.listBytes[1].data(), h.memWrites.get(), h.listBytes[1].size()) == 0);
    CHECK(std::memcmp(h.listBytes[2].data(), h.portReads.get(), h.listBytes[2].size()) == 0);
    CHECK(std::memcmp(h.listBytes[3].data(), h.portWrites.get(), h.listBytes[3].size()) == 0);
    host = nullptr;
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Outcome first = runOnce(data, size);
    const Outcome second = runOnce(data, size);
    CHECK(first == second);
    return 0;
}
