// Where a data access finds its handler without walking the installed lists.
//
// The map is derived from the four lists the record points to. For memory it
// holds, per 256-byte page, either nothing (no entry covers any address of the
// page: the access goes straight to the image) or the run of entries that cover
// some of its addresses, in list order and ending at the first one that covers
// the whole page; the engine checks the bounds of that short run, so a page in
// which a range begins or ends still finds exactly the entry a walk of the list
// would find first. When the first entry covering a page covers all of it (the
// usual case), the page names that entry outright. Ports are 8 bits wide, so the port maps hold the first
// matching entry of each port outright.
//
// A list's contents must not change while it is installed (the board's lists
// are constant tables): the map is derived when a run starts after a state was
// set, and inside a run when a handler installs other lists.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu/cpu.h"

namespace cpu {

// How a memory page is routed, as a PageMap holds it per page (address >> 8):
//   0                      no entry covers any of its addresses
//   entry | kWholePage     that entry is the first to cover every address of it
//   run                    the address of a null-terminated run of candidates
// List entries and runs are at least 4-byte aligned, so bit 0 is free.
constexpr uintptr_t kWholePage = 1;

struct PageMap {
    uintptr_t readPages[256];
    uintptr_t writePages[256];
    // Per port: the entry that takes it, or null.
    const PortReadRange* portReads[256];
    const PortWriteRange* portWrites[256];

    // Set by cpuSetState: the lists in the record may be other lists, or the
    // same ones refilled, so the map is derived again when the next run starts.
    bool stale = true;

    // The lists the map was derived from. Inside a run, after a handler has
    // set a state, the map is derived again only when these differ from the
    // record's.
    const MemReadRange* memReadList = nullptr;
    const MemWriteRange* memWriteList = nullptr;
    const PortReadRange* portReadList = nullptr;
    const PortWriteRange* portWriteList = nullptr;

    bool builtFrom(const CpuState& state) const {
        return memReadList == state.memReadList && memWriteList == state.memWriteList &&
               portReadList == state.portReadList && portWriteList == state.portWriteList;
    }

    // Storage of the candidate runs.
    std::vector<const MemReadRange*> readRuns;
    std::vector<const MemWriteRange*> writeRuns;
};

// Hidden for the reason given in cpu/core_state.h.
#if defined(__ELF__)
#pragma GCC visibility push(hidden)
#endif
extern PageMap pageMap;
#if defined(__ELF__)
#pragma GCC visibility pop
#endif

// Derives the map from the lists the record points to and clears `stale`.
// Allocates only when the lists need more room than any lists before them.
void rebuildPageMap();

// Inside a run, after a handler has set a state: derives the map again when the
// record now names other lists. Out of line, so the engine's access paths keep
// nothing live for this rare case.
void followInstalledLists();

}  // namespace cpu
