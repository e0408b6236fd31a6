// Derivation of the page map from the installed handler lists.
#include "cpu/page_map.h"

#include <algorithm>

#include "cpu/core_state.h"

namespace cpu {

PageMap pageMap;

namespace {

// Fills pages[] for one memory list. Consecutive pages with the same candidates
// share one run. Runs are collected as offsets first, since the storage may
// grow while they are built.
template <typename Entry>
void mapMemoryList(const Entry* list, uintptr_t (&pages)[256], std::vector<const Entry*>& runs) {
    constexpr uint32_t kNone = 0xFFFFFFFF;
    uint32_t runOf[256];
    const Entry* wholePage[256] = {};
    runs.clear();
    uint32_t previousStart = kNone;
    uint32_t previousLength = 0;
    for (uint32_t page = 0; page < 256; ++page) {
        const uint32_t first = page << 8;
        const uint32_t last = first | 0xFF;
        const uint32_t start = static_cast<uint32_t>(runs.size());
        for (const Entry* entry = list; static_cast<uint16_t>(entry->low) != 0xFFFF; ++entry) {
            const uint32_t low = static_cast<uint16_t>(entry->low);
            const uint32_t high = static_cast<uint16_t>(entry->high);
            if (low > last || high < first || low > high) continue;
            const bool coversPage = low <= first && high >= last;
            if (coversPage && runs.size() == start) {
                // The first entry met takes the whole page: the page names it outright.
                wholePage[page] = entry;
                break;
            }
            runs.push_back(entry);
            // Nothing after an entry that covers the whole page can be reached in it.
            if (coversPage) break;
        }
        const uint32_t length = static_cast<uint32_t>(runs.size()) - start;
        if (length == 0) {
            runOf[page] = kNone;
            continue;
        }
        runs.push_back(nullptr);
        if (previousStart != kNone && previousLength == length &&
            std::equal(runs.begin() + start, runs.begin() + start + length, runs.begin() + previousStart)) {
            runs.resize(start);
            runOf[page] = previousStart;
            continue;
        }
        runOf[page] = start;
        previousStart = start;
        previousLength = length;
    }
    for (uint32_t page = 0; page < 256; ++page) {
        if (wholePage[page] != nullptr) {
            pages[page] = reinterpret_cast<uintptr_t>(wholePage[page]) | kWholePage;
        } else {
            pages[page] = runOf[page] == kNone ? 0 : reinterpret_cast<uintptr_t>(runs.data() + runOf[page]);
        }
    }
}

template <typename Entry>
void mapPortList(const Entry* list, const Entry* (&ports)[256]) {
    for (uint32_t port = 0; port < 256; ++port) {
        ports[port] = nullptr;
        for (const Entry* entry = list; entry->low != 0xFFFF; ++entry) {
            if (port >= entry->low && port <= entry->high) {
                ports[port] = entry;
                break;
            }
        }
    }
}

}  // namespace

void rebuildPageMap() {
    mapMemoryList(record.memReadList, pageMap.readPages, pageMap.readRuns);
    mapMemoryList(record.memWriteList, pageMap.writePages, pageMap.writeRuns);
    mapPortList(record.portReadList, pageMap.portReads);
    mapPortList(record.portWriteList, pageMap.portWrites);
    pageMap.memReadList = record.memReadList;
    pageMap.memWriteList = record.memWriteList;
    pageMap.portReadList = record.portReadList;
    pageMap.portWriteList = record.portWriteList;
    pageMap.stale = false;
}

void followInstalledLists() {
    if (!pageMap.builtFrom(record)) rebuildPageMap();
}

}  // namespace cpu
