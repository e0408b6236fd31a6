// The handlers called directly, and the lists as the core will search them.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "board/bus_handlers.h"

namespace {

// Calls the bus handlers as plain functions and, separately, looks addresses up in the lists that
// route to them. The handlers work through global state: two pointers to memory, the interrupt
// latch and the interrupt vector. The fixture points the pointers at its own buffers and
// afterwards restores all four globals to their starting values, which the BoardState test checks.
// The list tests need no fixture, since they compare handler pointers and never call them. In a
// list the first matching entry wins, so the order of entries matters.
class BusHandlers : public ::testing::Test {
protected:
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    std::vector<uint8_t> dirty = std::vector<uint8_t>(1024, 0);

    void SetUp() override {
        boardMemory = memory.data();
        boardDirtyMemory = dirty.data();
        // Four different values, so a read shows which of the input bytes answered.
        memory[0x5000] = 0x11;
        memory[0x5040] = 0x22;
        memory[0x5080] = 0x33;
        memory[0x50C0] = 0x44;
    }
    void TearDown() override {
        boardMemory = nullptr;
        boardDirtyMemory = nullptr;
        // The latch starts at 1, not 0. Without this line a test that clears it could make the
        // check of the initial values depend on the order of the tests.
        frameInterruptLatch = 1;
        interruptVector = 0;
    }
};

// The first entry, in list order, that covers the address (as the core searches).
template <typename Range>
const Range* findMemEntry(const Range* list, uint32_t address) {
    // Bounds are compared by their low 16 bits, so the end marker 0xFFFFFFFF is seen as 0xFFFF. A
    // list without a marker would be read past its end.
    for (; (list->low & 0xFFFF) != 0xFFFF; ++list)
        if (address >= (list->low & 0xFFFF) && address <= (list->high & 0xFFFF)) return list;
    return nullptr;
}

template <typename Range>
const Range* findPortEntry(const Range* list, uint32_t port) {
    // Port bounds are 16 bits wide already, so the marker is compared without a mask.
    for (; list->low != 0xFFFF; ++list)
        if (port >= list->low && port <= list->high) return list;
    return nullptr;
}

TEST_F(BusHandlers, InputReadsMirrorTheFourInputBytes) {
    for (uint32_t address = 0x5000; address <= 0x50FF; ++address) {
        // Setting the low six bits gives the last address of the quarter, for example 0x5085 gives
        // 0x50BF. It can never be one of the four input bytes, whose low six bits are zero.
        memory[address | 0x3F] = 0x99;  // decoys inside each quarter
        const uint8_t expected = address < 0x5040 ? 0x11 : address < 0x5080 ? 0x22 : address < 0x50C0 ? 0x33 : 0x44;
        EXPECT_EQ(readInputPort(address, nullptr) & 0xFF, expected) << std::hex << address;
    }
}

TEST_F(BusHandlers, VideoWritesGoToBothCopiesAndMarkTheCell) {
    struct Case {
        uint32_t address;
        uint32_t low, high;  // the two copies
        uint32_t cell;
    };
    // The two copies differ only in bit 15, and the cell is the low ten bits of the address. So
    // 0x4123 and 0x4523 mark the same cell, 0x123, although they store to different places.
    const Case cases[] = {{0x4123, 0x4123, 0xC123, 0x123}, {0xC123, 0x4123, 0xC123, 0x123},
                          {0x4523, 0x4523, 0xC523, 0x123}, {0x4000, 0x4000, 0xC000, 0x000},
                          {0xC7FF, 0x47FF, 0xC7FF, 0x3FF}, {0x4400, 0x4400, 0xC400, 0x000}};
    for (const Case& c : cases) {
        std::fill(dirty.begin(), dirty.end(), 0);
        const auto before = memory;
        writeVideo(c.address, 0x155, nullptr);  // only the low byte is the value
        EXPECT_EQ(memory[c.low], 0x55) << std::hex << c.address;
        EXPECT_EQ(memory[c.high], 0x55) << std::hex << c.address;
        // The whole address space is compared with the copy taken before the write, so a third
        // store anywhere would be found.
        for (uint32_t a = 0; a < 65536; ++a) {
            if (a != c.low && a != c.high) {
                ASSERT_EQ(memory[a], before[a]) << std::hex << c.address << " " << a;
            }
        }
        for (uint32_t cell = 0; cell < 1024; ++cell) ASSERT_EQ(dirty[cell], cell == c.cell ? 1 : 0) << cell;
    }
}

TEST_F(BusHandlers, LatchIsArmedByAnyValueAndIgnoredWritesStoreNothing) {
    const auto before = memory;
    for (uint32_t value : {0x00u, 0x01u, 0xFFu}) {
        // The latch is cleared before each write, otherwise the 1 left by the previous value would
        // pass the check. Writing 0 arms it as well.
        frameInterruptLatch = 0;
        writeInterruptLatch(0x5000, value, nullptr);
        EXPECT_EQ(frameInterruptLatch, 1) << value;
    }
    ignoreWrite(0x5040, 0x00, nullptr);
    ignoreWrite(0x5080, 0x00, nullptr);
    // The copy was taken before the latch writes, so this also shows that they left the byte at
    // 0x5000 alone.
    EXPECT_EQ(memory, before);
}

TEST_F(BusHandlers, PortZeroSetsTheInterruptVector) {
    writeInterruptVector(0, 0xCF, nullptr);
    EXPECT_EQ(interruptVector, 0xCF);
    // Only the low byte of the value is kept: 0x1FA becomes 0xFA.
    writeInterruptVector(0, 0x1FA, nullptr);
    EXPECT_EQ(interruptVector, 0xFA);
}

TEST(BoardState, InitialValues) {
    EXPECT_EQ(frameInterruptLatch, 1);
    EXPECT_EQ(interruptVector, 0);
    EXPECT_EQ(boardMemory, nullptr);
    EXPECT_EQ(boardDirtyMemory, nullptr);
    // Looking at the state as raw bytes covers its fields without naming them, so one added later
    // is checked too.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&initialCpuState);
    for (size_t i = 0; i < sizeof(CpuState); ++i) EXPECT_EQ(bytes[i], 0) << i;
}

// Which handler each address reaches through the lists.
TEST(BoardLists, MemoryWriteRouting) {
    struct Case {
        uint32_t address;
        MemWriteHandler handler;  // null: a plain store
    };
    // The addresses sit on both sides of the range edges: 0x47FF is video and 0x4800 a plain
    // store, and 0x5000 is the latch while 0x5001 is a plain store again.
    const Case cases[] = {
        {0x0000, nullptr},        {0x2345, nullptr},        {0x3FFF, nullptr},
        {0x4000, writeVideo},     {0x47FF, writeVideo},     {0x4800, nullptr},
        {0x4FF0, nullptr},        {0x4FFF, nullptr},        {0x5000, writeInterruptLatch},
        {0x5001, nullptr},        {0x503F, nullptr},        {0x5040, ignoreWrite},
        {0x5041, nullptr},        {0x5060, nullptr},        {0x506F, nullptr},
        {0x5070, ignoreWrite},    {0x5080, ignoreWrite},    {0x50C0, ignoreWrite},
        {0x50FF, ignoreWrite},    {0x5100, nullptr},        {0xBFFF, nullptr},
        {0xC000, writeVideo},     {0xC7FF, writeVideo},     {0xC800, nullptr},
        {0xFFFF, nullptr},
    };
    for (const Case& c : cases) {
        const MemWriteRange* entry = findMemEntry(boardMemWriteList, c.address);
        EXPECT_EQ(entry ? entry->handler : nullptr, c.handler) << std::hex << c.address;
    }
    EXPECT_EQ(boardMemWriteList[0].handler, writeVideo);  // the busiest range is searched first
}

TEST(BoardLists, ReadAndPortRouting) {
    for (uint32_t address = 0; address < 65536; ++address) {
        const MemReadRange* entry = findMemEntry(boardMemReadList, address);
        const bool inputArea = address >= 0x5000 && address <= 0x50FF;
        ASSERT_EQ(entry ? entry->handler : nullptr, inputArea ? readInputPort : nullptr) << std::hex << address;
    }
    // 0xFFFF is left out because, as a low bound, it is the value that ends a port list.
    for (uint32_t port = 0; port < 0xFFFF; ++port) {
        ASSERT_EQ(findPortEntry(boardPortReadList, port), nullptr) << port;
        const PortWriteRange* entry = findPortEntry(boardPortWriteList, port);
        ASSERT_EQ(entry ? entry->handler : nullptr, port == 0 ? writeInterruptVector : nullptr) << port;
    }
}

TEST(BoardLists, EndMarkersAndUserValues) {
    // The entries are packed: copy fields out before comparing them.
    const uint32_t readEnd[2] = {boardMemReadList[1].low, boardMemReadList[1].high};
    // The fixed indexes also pin the list lengths: one memory read range, five write ranges, no
    // port reads and one port write. Adding a range moves the marker and must be followed here.
    const uint32_t writeEnd[2] = {boardMemWriteList[5].low, boardMemWriteList[5].high};
    const uint16_t portEnds[2] = {boardPortReadList[0].low, boardPortWriteList[1].low};
    EXPECT_EQ(readEnd[0], 0xFFFFFFFFu);
    EXPECT_EQ(readEnd[1], 0xFFFFFFFFu);
    EXPECT_EQ(writeEnd[0], 0xFFFFFFFFu);
    EXPECT_EQ(writeEnd[1], 0xFFFFFFFFu);
    EXPECT_EQ(portEnds[0], 0xFFFF);
    EXPECT_EQ(portEnds[1], 0xFFFF);

    std::vector<const void*> users = {boardMemReadList[0].user, boardPortWriteList[0].user};
    for (int i = 0; i < 5; ++i) users.push_back(boardMemWriteList[i].user);
    for (const void* user : users) EXPECT_EQ(user, nullptr);
}

}  // namespace
