// A machine for engine tests: a 64 KB image, four handler lists that a test can
// fill, and a log of every handler call together with the record as the handler
// saw it. The core is process-wide, so one fixture is alive at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "cpu/cpu.h"

namespace enginetest {

struct HandlerCall {
    char kind;  // 'r' memory read, 'w' memory write, 'i' port read, 'o' port write
    uint32_t address;
    uint32_t value;
    int entry;     // index of the list entry that matched
    CpuState seen; // the record during the call
    uint32_t elapsedSeen;
};

class EngineTest : public ::testing::Test {
protected:
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0x00);
    std::vector<HandlerCall> calls;
    // Value a read handler returns (low byte is the byte read), and an optional
    // action run inside every handler call.
    uint32_t readValue = 0x5A;
    std::function<void()> duringHandler;

    void SetUp() override {
        memReads.assign(1, MemReadRange{0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr});
        memWrites.assign(1, MemWriteRange{0xFFFFFFFF, 0xFFFFFFFF, nullptr, nullptr});
        portReads.assign(1, PortReadRange{0xFFFF, 0xFFFF, nullptr, nullptr});
        portWrites.assign(1, PortWriteRange{0xFFFF, 0xFFFF, nullptr, nullptr});
        current = this;
        install();
        cpuReset();
        cpuElapsedCycles(1);
    }

    void TearDown() override { current = nullptr; }

    // Hands the image and the lists to the core, keeping the registers.
    void install() {
        CpuState s = state();
        s.memoryBase = memory.data();
        s.memReadList = memReads.data();
        s.memWriteList = memWrites.data();
        s.portReadList = portReads.data();
        s.portWriteList = portWrites.data();
        cpuSetState(&s);
    }

    static CpuState state() {
        CpuState s;
        cpuGetState(&s);
        return s;
    }
    template <typename Change>
    static void change(Change edit) {
        CpuState s = state();
        edit(s);
        cpuSetState(&s);
    }

    void poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) memory[address++] = b;
    }
    // Places code at `address` and points pc at it.
    void code(uint16_t address, std::initializer_list<uint8_t> bytes) {
        poke(address, bytes);
        change([&](CpuState& s) { s.pc = address; });
    }

    // List entries are added in front of the end marker; each records its calls.
    void addMemRead(uint32_t low, uint32_t high) {
        memReads.insert(memReads.end() - 1, MemReadRange{low, high, &onMemRead, nullptr});
        renumber(memReads);
        install();
    }
    void addMemWrite(uint32_t low, uint32_t high) {
        memWrites.insert(memWrites.end() - 1, MemWriteRange{low, high, &onMemWrite, nullptr});
        renumber(memWrites);
        install();
    }
    void addPortRead(uint16_t low, uint16_t high) {
        portReads.insert(portReads.end() - 1, PortReadRange{low, high, &onPortRead, nullptr});
        renumber(portReads);
        install();
    }
    void addPortWrite(uint16_t low, uint16_t high) {
        portWrites.insert(portWrites.end() - 1, PortWriteRange{low, high, &onPortWrite, nullptr});
        renumber(portWrites);
        install();
    }

    uint32_t elapsed() { return cpuElapsedCycles(0); }

    std::vector<MemReadRange> memReads;
    std::vector<MemWriteRange> memWrites;
    std::vector<PortReadRange> portReads;
    std::vector<PortWriteRange> portWrites;

private:
    static inline EngineTest* current = nullptr;
    // Each entry's user pointer carries its index in its list.
    template <typename List>
    static void renumber(List& list) {
        for (size_t i = 0; i < list.size(); ++i) list[i].user = reinterpret_cast<void*>(i);
    }
    static int indexOf(const void* user) { return static_cast<int>(reinterpret_cast<uintptr_t>(user)); }

    static void log(char kind, uint32_t address, uint32_t value, const void* user) {
        current->calls.push_back({kind, address, value, indexOf(user), state(), cpuElapsedCycles(0)});
        if (current->duringHandler) current->duringHandler();
    }
    static uint32_t onMemRead(uint32_t address, const MemReadRange* e) {
        log('r', address, 0, e->user);
        return current->readValue;
    }
    static void onMemWrite(uint32_t address, uint32_t value, const MemWriteRange* e) {
        log('w', address, value & 0xFF, e->user);
    }
    static uint32_t onPortRead(uint32_t port, const PortReadRange* e) {
        log('i', port, 0, e->user);
        return current->readValue;
    }
    static void onPortWrite(uint32_t port, uint32_t value, const PortWriteRange* e) {
        log('o', port, value & 0xFF, e->user);
    }
};

}  // namespace enginetest
