// Test harness for the Z80 core: owns a 64 KB memory image and the four handler
// lists, hands a CpuState to the core, runs it and reads the state back.
//
// Memory starts filled with 0xED: ED ED is not an instruction, so a run stops on
// the first byte nobody placed there, and cpuRun's result tells exactly where
// execution ended. The elapsed-cycle delta of the last run is kept in `cycles`.
//
// The core is a process-wide singleton; one harness is alive at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "cpu/cpu.h"

namespace cputest {

// Flag bits of F.
constexpr uint8_t kS = 0x80;
constexpr uint8_t kZ = 0x40;
constexpr uint8_t kF5 = 0x20;
constexpr uint8_t kH = 0x10;
constexpr uint8_t kF3 = 0x08;
constexpr uint8_t kPV = 0x04;
constexpr uint8_t kN = 0x02;
constexpr uint8_t kC = 0x01;

constexpr uint16_t kCodeBase = 0x0100;
constexpr uint8_t kStopByte = 0xED;  // ED ED: unrecognised, ends the run where it stands

inline uint8_t hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
inline uint8_t lo(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
inline uint16_t word(uint8_t high, uint8_t low) { return static_cast<uint16_t>((high << 8) | low); }

inline bool evenParity(uint32_t v) {
    v &= 0xFF;
    int ones = 0;
    for (int bit = 0; bit < 8; ++bit) ones += (v >> bit) & 1;
    return ones % 2 == 0;
}

// One access seen by a recording handler.
struct Access {
    enum Kind { MemRead, MemWrite, PortRead, PortWrite } kind;
    uint16_t address;
    uint8_t value;
    bool operator==(const Access&) const = default;
};

class CpuHarness {
public:
    std::vector<uint8_t> mem = std::vector<uint8_t>(0x10000, kStopByte);
    // What the recording handlers read from and write to, kept apart from the image
    // so a test can tell which of the two took an access.
    std::vector<uint8_t> bus = std::vector<uint8_t>(0x10000, 0);
    uint8_t portValues[256] = {};
    std::vector<Access> log;

    // The record is packed; keeping it 8-aligned keeps every field naturally
    // aligned, so tests may bind references to fields (as EXPECT_EQ does).
    alignas(8) CpuState st{};   // handed in by run()
    alignas(8) CpuState out{};  // read back after run()
    uint32_t result = 0;
    uint32_t cycles = 0;  // elapsedCycles delta of the last run

    CpuHarness() {
        memReads_.push_back(memEnd<MemReadRange>());
        memWrites_.push_back(memEnd<MemWriteRange>());
        portReads_.push_back(portEnd<PortReadRange>());
        portWrites_.push_back(portEnd<PortWriteRange>());
        linkLists();
        cpuSetState(&st);
        cpuReset();
        cpuGetState(&st);
        st.pc = kCodeBase;
        st.sp = 0xF000;
        out = st;
    }

    void fill(uint8_t value) { std::memset(mem.data(), value, mem.size()); }

    // Places bytes in the image (wrapping at 16 bits).
    void poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) mem[address++] = b;
    }
    void poke(uint16_t address, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) mem[address++] = b;
    }
    // Places code at the code base, followed by a stop, and points pc at it.
    void code(std::initializer_list<uint8_t> bytes) { code(std::vector<uint8_t>(bytes)); }
    void code(const std::vector<uint8_t>& bytes) {
        poke(kCodeBase, bytes);
        poke(static_cast<uint16_t>(kCodeBase + bytes.size()), {kStopByte, kStopByte});
        st.pc = kCodeBase;
    }

    // Register access on the input state.
    uint8_t& regA() { return reinterpret_cast<uint8_t*>(&st.af)[1]; }
    uint8_t& regF() { return reinterpret_cast<uint8_t*>(&st.af)[0]; }
    void setAF(uint8_t a, uint8_t f) { st.af = word(a, f); }

    uint8_t outA() const { return hi(out.af); }
    uint8_t outF() const { return lo(out.af); }

    // Handler lists. Each added entry uses a recording handler unless one is given.
    void addMemRead(uint32_t low, uint32_t high, MemReadHandler h = &recordMemRead) {
        memReads_.insert(memReads_.end() - 1, MemReadRange{low, high, h, this});
    }
    void addMemWrite(uint32_t low, uint32_t high, MemWriteHandler h = &recordMemWrite) {
        memWrites_.insert(memWrites_.end() - 1, MemWriteRange{low, high, h, this});
    }
    void addPortRead(uint16_t low, uint16_t high, PortReadHandler h = &recordPortRead) {
        portReads_.insert(portReads_.end() - 1, PortReadRange{low, high, h, this});
    }
    void addPortWrite(uint16_t low, uint16_t high, PortWriteHandler h = &recordPortWrite) {
        portWrites_.insert(portWrites_.end() - 1, PortWriteRange{low, high, h, this});
    }

    // Hands `st` to the core without running it.
    void linkAndSet() {
        linkLists();
        cpuSetState(&st);
    }

    // Hands `st` to the core, runs it with the budget and reads the state back.
    uint32_t run(int32_t budget = 1000000) {
        linkLists();
        cpuSetState(&st);
        cpuElapsedCycles(1);
        result = cpuRun(budget);
        cycles = cpuElapsedCycles(1);
        cpuGetState(&out);
        return result;
    }

    // Continues from where the last run left off.
    uint32_t runOn(int32_t budget = 1000000) {
        st = out;
        return run(budget);
    }

    // Runs once more on the core's current state without handing anything in.
    uint32_t resume(int32_t budget = 1000000) {
        cpuElapsedCycles(1);
        result = cpuRun(budget);
        cycles = cpuElapsedCycles(1);
        cpuGetState(&out);
        return result;
    }

    static CpuHarness& of(const void* user) { return *static_cast<CpuHarness*>(const_cast<void*>(user)); }

    static uint32_t recordMemRead(uint32_t address, const MemReadRange* e) {
        CpuHarness& h = of(e->user);
        uint8_t v = h.bus[address & 0xFFFF];
        h.log.push_back({Access::MemRead, static_cast<uint16_t>(address), v});
        return v | 0xABCD00u;  // upper bits must be ignored
    }
    static void recordMemWrite(uint32_t address, uint32_t value, const MemWriteRange* e) {
        CpuHarness& h = of(e->user);
        h.bus[address & 0xFFFF] = static_cast<uint8_t>(value);
        h.log.push_back({Access::MemWrite, static_cast<uint16_t>(address), static_cast<uint8_t>(value)});
    }
    static uint32_t recordPortRead(uint32_t port, const PortReadRange* e) {
        CpuHarness& h = of(e->user);
        uint8_t v = h.portValues[port & 0xFF];
        h.log.push_back({Access::PortRead, static_cast<uint16_t>(port), v});
        return v | 0x5500u;
    }
    static void recordPortWrite(uint32_t port, uint32_t value, const PortWriteRange* e) {
        CpuHarness& h = of(e->user);
        h.log.push_back({Access::PortWrite, static_cast<uint16_t>(port), static_cast<uint8_t>(value)});
    }

private:
    template <typename T>
    static T memEnd() { return T{0xFFFFFFFFu, 0xFFFFFFFFu, nullptr, nullptr}; }
    template <typename T>
    static T portEnd() { return T{0xFFFF, 0xFFFF, nullptr, nullptr}; }

    void linkLists() {
        st.memoryBase = mem.data();
        st.memReadList = memReads_.data();
        st.memWriteList = memWrites_.data();
        st.portReadList = portReads_.data();
        st.portWriteList = portWrites_.data();
    }

    std::vector<MemReadRange> memReads_;
    std::vector<MemWriteRange> memWrites_;
    std::vector<PortReadRange> portReads_;
    std::vector<PortWriteRange> portWrites_;
};

}  // namespace cputest
