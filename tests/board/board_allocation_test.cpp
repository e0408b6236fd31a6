// Allocation failures during construction. This program is linked with
// --wrap=malloc and --wrap=calloc, so the Board's own buffer allocations pass
// through the wrappers below, which can be told to fail the n-th of them.
#include <cstddef>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/rom_set_fixture.h"

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);

namespace {
int callsSinceArmed = 0;
int failingCall = 0;  // 0: never fail
bool armed = false;

bool failThisCall() {
    if (!armed) return false;
    return ++callsSinceArmed == failingCall;
}
}  // namespace

void* __wrap_malloc(size_t size) { return failThisCall() ? nullptr : __real_malloc(size); }
void* __wrap_calloc(size_t count, size_t size) { return failThisCall() ? nullptr : __real_calloc(count, size); }
}

namespace {

// Builds a Board with the n-th buffer allocation failing; returns the message
// ("" on success) and how many allocations the constructor made.
std::string constructFailingAt(const char* directory, int n, int* calls) {
    callsSinceArmed = 0;
    failingCall = n;
    std::string message;
    armed = true;
    try {
        Board board(directory);
        armed = false;
    } catch (const char* thrown) {
        armed = false;
        message = thrown;
    }
    *calls = callsSinceArmed;
    return message;
}

// Buffers in allocation order: memory, dirtyMemory, tileGraphics, the four
// sprite buffers, paletteRom, colorLookupRom. Paired buffers are all allocated
// before any of them is tested, so a failure there still shows all their calls.
TEST(BoardAllocation, EachFailedAllocationGivesItsMessage) {
    struct Case {
        int failing;
        const char* message;
        int calls;
    };
    const Case cases[] = {
        {1, "Error allocating memory block", 1},
        {2, "Error allocating dirtyMemory block", 2},
        {3, "Error creating tile graphics memory", 3},
        {4, "Error creating sprite graphics memory", 7},
        {5, "Error creating sprite graphics memory", 7},
        {7, "Error creating sprite graphics memory", 7},
        {8, "Error creating color memory", 9},
        {9, "Error creating color memory", 9},
        {10, "", 9},
    };
    RomSetFixture roms;
    for (const Case& c : cases) {
        int calls = 0;
        EXPECT_EQ(constructFailingAt(roms.path(), c.failing, &calls), c.message) << "allocation " << c.failing;
        EXPECT_EQ(calls, c.calls) << "allocation " << c.failing;
    }
}

// A missing file is met before the allocation that follows it in the load.
TEST(BoardAllocation, FileFailuresComeBeforeLaterAllocations) {
    RomSetFixture roms;
    roms.remove("zentomax.5e");
    int calls = 0;
    EXPECT_EQ(constructFailingAt(roms.path(), 3, &calls),
              "Error opening tile graphics ROM\n" + roms.filePath("zentomax.5e") + ": No such file or directory");
    EXPECT_EQ(calls, 2);
}

}  // namespace
