// Cycle charges of every opcode of every table, both costs of the conditional
// forms, the block instructions' charges, and the unrecognised second bytes.
//
// A charge is measured through the budget check: with one cycle less than the
// cost nothing may run and pc must stay on the first (prefix) byte; with exactly
// the cost the instruction runs and the next one (a NOP, memory being zero) no
// longer fits, so the elapsed delta is the instruction's own charge.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/cpu_harness.h"
#include "cpu/mismatch_report.h"

namespace cputest {
namespace {

constexpr uint16_t kStart = 0x1000;

// The base table by rows, the cost charged before the instruction runs
// (0 marks the four prefix bytes).
constexpr uint8_t kBaseCost[256] = {
    4, 10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7,  4,   // 0x
    8, 10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7,  4,   // 1x
    7, 10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7,  4,   // 2x
    7, 10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7,  4,   // 3x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 4x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 5x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 6x
    7, 7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,   // 7x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 8x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 9x
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // Ax
    4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // Bx
    5, 10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7,  11,  // Cx
    5, 10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7,  11,  // Dx
    5, 10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7,  11,  // Ex
    5, 10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7,  11,  // Fx
};

// A condition and how to make it hold or fail through F (or B for DJNZ).
struct Condition {
    uint8_t flag;       // the flag bit tested; 0 for DJNZ
    bool holdsWhenSet;  // condition holds when the bit is 1
};

constexpr Condition kConditions[8] = {
    {kZ, false}, {kZ, true}, {kC, false}, {kC, true}, {kPV, false}, {kPV, true}, {kS, false}, {kS, true},
};

struct Conditional {
    Condition condition;
    unsigned takenCost;
};

// Opcodes with a condition: the cost when it holds (the other cost is in kBaseCost).
std::map<int, Conditional> baseConditionals() {
    std::map<int, Conditional> m;
    m[0x10] = {{0, true}, 13};  // DJNZ
    for (int cc = 0; cc < 4; ++cc) m[0x20 + cc * 8] = {kConditions[cc], 12};  // JR cc
    for (int cc = 0; cc < 8; ++cc) {
        m[0xC0 + cc * 8] = {kConditions[cc], 11};  // RET cc
        m[0xC2 + cc * 8] = {kConditions[cc], 10};  // JP cc: 10 either way
        m[0xC4 + cc * 8] = {kConditions[cc], 17};  // CALL cc
    }
    return m;
}

std::map<int, unsigned> edCosts() {
    std::map<int, unsigned> m;
    for (int r = 0; r < 8; ++r) {
        if (r == 6) continue;
        m[0x40 + r * 8] = 12;  // IN r,(C)
        m[0x41 + r * 8] = 12;  // OUT (C),r
    }
    for (int op : {0x42, 0x52, 0x62, 0x72, 0x4A, 0x5A, 0x6A, 0x7A}) m[op] = 15;
    for (int op : {0x43, 0x53, 0x63, 0x73, 0x4B, 0x5B, 0x7B}) m[op] = 20;
    m[0x44] = 8;
    m[0x45] = 14;
    m[0x4D] = 14;
    for (int op : {0x46, 0x56, 0x5E}) m[op] = 8;
    for (int op : {0x47, 0x4F, 0x57, 0x5F}) m[op] = 9;
    m[0x67] = 18;
    m[0x6F] = 18;
    for (int op : {0xA0, 0xA8, 0xA1, 0xA9, 0xA2, 0xAA, 0xA3, 0xAB}) m[op] = 16;
    for (int op : {0xB0, 0xB8, 0xB1, 0xB9, 0xB2, 0xBA}) m[op] = 21;  // first charge; see BlockCosts
    for (int op : {0xB3, 0xBB}) m[op] = 16;
    return m;
}

// DD table (the FD table has the same entries). The CB entry is left out: it
// leads to the index-bit table.
std::map<int, unsigned> indexCosts() {
    std::map<int, unsigned> m;
    for (int op : {0x09, 0x19, 0x29, 0x39}) m[op] = 15;
    m[0x21] = 14;
    m[0x22] = 20;
    m[0x2A] = 20;
    m[0x23] = 10;
    m[0x2B] = 10;
    for (int op : {0x24, 0x25, 0x2C, 0x2D, 0x26, 0x2E}) m[op] = 9;
    m[0x34] = 23;
    m[0x35] = 23;
    m[0x36] = 19;
    for (int op : {0x44, 0x4C, 0x54, 0x5C, 0x7C, 0x45, 0x4D, 0x55, 0x5D, 0x7D}) m[op] = 9;
    for (int op : {0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6F}) m[op] = 9;
    for (int op : {0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77}) m[op] = 19;
    for (int alu = 0; alu < 8; ++alu) {
        m[0x84 + alu * 8] = 9;
        m[0x85 + alu * 8] = 9;
        m[0x86 + alu * 8] = 19;
    }
    m[0xE1] = 14;
    m[0xE3] = 23;
    m[0xE5] = 15;
    m[0xE9] = 8;
    m[0xF9] = 10;
    return m;
}

std::map<int, unsigned> indexBitCosts() {
    std::map<int, unsigned> m;
    for (int op : {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x3E}) m[op] = 23;
    for (int b = 0; b < 8; ++b) {
        m[0x46 + b * 8] = 20;
        m[0x86 + b * 8] = 23;
        m[0xC6 + b * 8] = 23;
    }
    return m;
}

// Expands a list such as "00-08, 0A" into its byte values.
std::set<int> expandRanges(const std::string& text) {
    std::set<int> values;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        size_t dash = item.find('-');
        int low = std::stoi(item.substr(0, dash), nullptr, 16);
        int high = dash == std::string::npos ? low : std::stoi(item.substr(dash + 1), nullptr, 16);
        for (int v = low; v <= high; ++v) values.insert(v);
    }
    return values;
}

const std::set<int> kEdUnrecognised = expandRanges(
    "00-3F, 80-9F, C0-FF, 4C, 4E, 54, 55, 5C, 5D, 64, 65, 66, 6B, 6C, 6D, 6E, 70, 71, 74, 75, 76, 77, 7C, 7D, 7E, "
    "7F, A4-A7, AC-AF, B4-B7, BC-BF");
const std::set<int> kIndexUnrecognised = expandRanges(
    "00-08, 0A-18, 1A-20, 27-28, 2F-33, 37-38, 3A-43, 47-4B, 4F-53, 57-5B, 5F, 76, 78-7B, 7F-83, 87-8B, 8F-93, "
    "97-9B, 9F-A3, A7-AB, AF-B3, B7-BB, BF-CA, CC-E0, E2, E4, E6-E8, EA-F8, FA-FF");

// The recognised and unrecognised lists are written down separately; together
// they must cover each table exactly once.
TEST(OpcodeTables, RecognisedAndUnrecognisedListsPartitionEachTable) {
    auto ed = edCosts();
    EXPECT_EQ(ed.size(), 57u);
    EXPECT_EQ(kEdUnrecognised.size(), 199u);
    for (auto& [op, cost] : ed) EXPECT_FALSE(kEdUnrecognised.count(op)) << hex(op);

    auto index = indexCosts();
    EXPECT_EQ(index.size() + 1, 86u);  // + the CB entry
    EXPECT_EQ(kIndexUnrecognised.size(), 170u);
    for (int op = 0; op < 256; ++op)
        EXPECT_EQ(index.count(op) + (op == 0xCB) + kIndexUnrecognised.count(op), 1u) << hex(op);

    EXPECT_EQ(indexBitCosts().size(), 31u);
}

// Registers for a cost measurement: memory zero, so operands are 0 and the
// instruction after any jump or call is a NOP; BC = 0 and A = 0 make the block
// instructions charge only their first charge (LDIR/LDDR with BC = 0 and INIR
// with B = 0 run their full wrap, CPIR matches the first zero byte).
void costSetup(CpuHarness& h, const std::vector<uint8_t>& bytes, uint8_t flags, uint8_t b) {
    h.fill(0x00);
    h.poke(kStart, bytes);
    h.st.pc = kStart;
    h.st.af = word(0x00, flags);
    h.st.bc = word(b, 0x00);
    h.st.de = 0x5000;
    h.st.hl = 0x4000;
    h.st.ix = 0x6000;
    h.st.iy = 0x7000;
    h.st.sp = 0x8000;
    h.st.interruptsEnabled = 0;
    h.st.interruptActive = 0;
    h.st.halted = 0;
}

bool registersEqual(const CpuState& a, const CpuState& b) {
    constexpr size_t from = offsetof(CpuState, interruptActive);
    return std::memcmp(reinterpret_cast<const uint8_t*>(&a) + from, reinterpret_cast<const uint8_t*>(&b) + from,
                       sizeof(CpuState) - from) == 0;
}

// Checks that `bytes` is charged `cost` before it runs (with one cycle less it
// does not start) and that running it with exactly that budget charges `total`.
void checkCharge(MismatchReport& report, CpuHarness& h, const std::vector<uint8_t>& bytes, unsigned cost,
                 unsigned total, uint8_t flags, uint8_t b, const std::string& what) {
    costSetup(h, bytes, flags, b);
    alignas(8) CpuState before = h.st;
    h.run(static_cast<int32_t>(cost) - 1);
    report.check(h.result == kCpuRunFinished && h.cycles == 0 && registersEqual(h.out, before), [&] {
        return what + ": with " + std::to_string(cost - 1) + " cycles it ran (result " + hex(h.result, 8) +
               ", " + std::to_string(h.cycles) + " cycles, pc " + hex(h.out.pc, 4) + ")";
    });
    costSetup(h, bytes, flags, b);
    h.run(static_cast<int32_t>(cost));
    report.check(h.result == kCpuRunFinished && h.cycles == total && h.out.pc != kStart, [&] {
        return what + ": want " + std::to_string(total) + " cycles with a budget of " + std::to_string(cost) +
               ", got " + std::to_string(h.cycles) + " (result " + hex(h.result, 8) + ", pc " + hex(h.out.pc, 4) +
               ")";
    });
}

TEST(CycleCosts, BaseTableIncludingBothCostsOfConditionals) {
    CpuHarness h;
    MismatchReport report("base costs");
    auto conditionals = baseConditionals();
    for (int op = 0; op < 256; ++op) {
        if (kBaseCost[op] == 0) continue;
        std::vector<uint8_t> bytes{static_cast<uint8_t>(op)};
        std::string what = "opcode " + hex(op);
        auto it = conditionals.find(op);
        if (it == conditionals.end()) {
            checkCharge(report, h, bytes, kBaseCost[op], kBaseCost[op], 0x00, 0x00, what);
            continue;
        }
        const Condition& c = it->second.condition;
        if (c.flag == 0) {  // DJNZ: B = 1 falls through, B = 0 loops
            checkCharge(report, h, bytes, kBaseCost[op], kBaseCost[op], 0x00, 0x01, what + " B=1");
            checkCharge(report, h, bytes, kBaseCost[op], it->second.takenCost, 0x00, 0x00, what + " B=0");
            continue;
        }
        uint8_t fails = c.holdsWhenSet ? static_cast<uint8_t>(~c.flag) : c.flag;
        uint8_t holds = c.holdsWhenSet ? c.flag : static_cast<uint8_t>(~c.flag);
        checkCharge(report, h, bytes, kBaseCost[op], kBaseCost[op], fails, 0x00, what + " not taken");
        checkCharge(report, h, bytes, kBaseCost[op], it->second.takenCost, holds, 0x00, what + " taken");
    }
}

TEST(CycleCosts, CbTable) {
    CpuHarness h;
    MismatchReport report("CB costs");
    for (int op = 0; op < 256; ++op) {
        unsigned cost = (op & 7) != 6 ? 8 : (op >= 0x40 && op < 0x80) ? 12 : 15;
        checkCharge(report, h, {0xCB, static_cast<uint8_t>(op)}, cost, cost, 0x00, 0x00, "CB " + hex(op));
    }
}

TEST(CycleCosts, EdTable) {
    CpuHarness h;
    MismatchReport report("ED costs");
    for (auto [op, cost] : edCosts()) {
        unsigned total = cost;
        checkCharge(report, h, {0xED, static_cast<uint8_t>(op)}, cost, total, 0x00, 0x00, "ED " + hex(op));
    }
}

TEST(CycleCosts, DdAndFdTables) {
    CpuHarness h;
    MismatchReport report("DD/FD costs");
    for (uint8_t prefix : {uint8_t{0xDD}, uint8_t{0xFD}}) {
        for (auto [op, cost] : indexCosts()) {
            checkCharge(report, h, {prefix, static_cast<uint8_t>(op)}, cost, cost, 0x00, 0x00,
                        hex(prefix) + " " + hex(op));
        }
    }
}

TEST(CycleCosts, IndexBitTable) {
    CpuHarness h;
    MismatchReport report("index-bit costs");
    for (uint8_t prefix : {uint8_t{0xDD}, uint8_t{0xFD}}) {
        for (auto [op, cost] : indexBitCosts()) {
            checkCharge(report, h, {prefix, 0xCB, 0x05, static_cast<uint8_t>(op)}, cost, cost, 0x00, 0x00,
                        hex(prefix) + " CB 05 " + hex(op));
        }
    }
}

// An unrecognised instruction ends the run on its first prefix byte, charges
// nothing, changes nothing, and stops the next run at the same place.
void checkUnrecognised(MismatchReport& report, CpuHarness& h, const std::vector<uint8_t>& bytes,
                       const std::string& what) {
    costSetup(h, bytes, 0xA5, 0x12);
    std::vector<uint8_t> memoryBefore = h.mem;
    alignas(8) CpuState before = h.st;
    h.run(1000);
    bool first = h.result == kStart && h.cycles == 0 && registersEqual(h.out, before) && h.mem == memoryBefore;
    h.resume(1000);
    bool again = h.result == kStart && h.cycles == 0 && h.out.pc == kStart;
    report.check(first && again, [&] {
        return what + ": result " + hex(h.result, 8) + ", " + std::to_string(h.cycles) + " cycles, pc " +
               hex(h.out.pc, 4) + (first ? " on the second run" : "");
    });
}

TEST(UnrecognisedOpcodes, EdSecondBytes) {
    CpuHarness h;
    MismatchReport report("ED unrecognised");
    for (int op : kEdUnrecognised) checkUnrecognised(report, h, {0xED, static_cast<uint8_t>(op)}, "ED " + hex(op));
}

TEST(UnrecognisedOpcodes, DdAndFdSecondBytes) {
    CpuHarness h;
    MismatchReport report("DD/FD unrecognised");
    for (uint8_t prefix : {uint8_t{0xDD}, uint8_t{0xFD}}) {
        for (int op : kIndexUnrecognised) {
            // Followed by bytes that would make a valid instruction if the prefix were skipped.
            checkUnrecognised(report, h, {prefix, static_cast<uint8_t>(op), 0x21, 0x00, 0x00},
                              hex(prefix) + " " + hex(op));
        }
    }
}

TEST(UnrecognisedOpcodes, IndexBitFourthBytes) {
    CpuHarness h;
    MismatchReport report("index-bit unrecognised");
    auto recognised = indexBitCosts();
    int count = 0;
    for (uint8_t prefix : {uint8_t{0xDD}, uint8_t{0xFD}}) {
        for (int op = 0; op < 256; ++op) {
            if (recognised.count(op)) continue;
            ++count;
            checkUnrecognised(report, h, {prefix, 0xCB, 0x10, static_cast<uint8_t>(op)},
                              hex(prefix) + " CB 10 " + hex(op));
        }
    }
    EXPECT_EQ(count, 2 * 225);
}

// The repeating block instructions settle their time in one sum after the loop.
TEST(BlockCosts, RepeatChargesAndFinalState) {
    CpuHarness h;
    struct Case {
        const char* name;
        uint8_t op;
        uint16_t bc;
        int matchAt;  // CPIR/CPDR: position (1-based) of the first byte equal to A; 0 none
        unsigned cycles;
        uint16_t wantBc;
    } cases[] = {
        {"LDIR BC=1", 0xB0, 1, 0, 42, 0},
        {"LDIR BC=0", 0xB0, 0, 0, 21, 0},
        {"LDIR BC=4096", 0xB0, 4096, 0, 86037, 0},
        {"LDDR BC=3", 0xB8, 3, 0, 84, 0},
        {"CPIR match at first", 0xB1, 10, 1, 21, 9},
        {"CPIR match at fourth", 0xB1, 10, 4, 84, 6},
        {"CPIR no match in 5", 0xB1, 5, 0, 105, 0},
        {"CPDR match at third", 0xB9, 10, 3, 63, 7},
        {"INIR B=0", 0xB2, 0x0000, 0, 21, 0x0000},
        {"INIR B=7", 0xB2, 0x0700, 0, 21, 0x0000},
        {"INDR B=2", 0xBA, 0x0200, 0, 21, 0x0000},
        {"OTIR B=0", 0xB3, 0x0000, 0, 16, 0x0000},
        {"OTIR B=200", 0xB3, 0xC800, 0, 16, 0x0000},
        {"OTDR B=1", 0xBB, 0x0100, 0, 16, 0x0000},
    };
    for (const Case& c : cases) {
        costSetup(h, {0xED, c.op}, 0x00, 0x00);
        h.st.bc = c.bc;
        h.st.hl = 0x4000;
        h.st.de = 0x5000;
        h.st.af = word(0x42, 0x00);
        for (int i = 0; i < 16; ++i) h.mem[0x4000 + i] = h.mem[0x4000 - i] = static_cast<uint8_t>(i);
        if (c.matchAt) {
            int offset = c.matchAt - 1;
            h.mem[c.op == 0xB9 ? 0x4000 - offset : 0x4000 + offset] = 0x42;
        }
        // A budget of just the first charge: the repeat completes and the NOP after it does not fit.
        h.run(c.op == 0xB3 || c.op == 0xBB ? 16 : 21);
        EXPECT_EQ(h.cycles, c.cycles) << c.name;
        EXPECT_EQ(h.out.bc, c.wantBc) << c.name;
        EXPECT_EQ(h.out.pc, kStart + 2) << c.name;
        EXPECT_EQ(h.result, kCpuRunFinished) << c.name;
    }
}

// Started with exactly its first charge left, a repeat still runs to the end;
// the run then stops before the next instruction.
TEST(BlockCosts, RepeatStartedWithExactBudgetCompletes) {
    CpuHarness h;
    costSetup(h, {0xED, 0xB0}, 0x00, 0x00);
    h.st.bc = 3;
    h.poke(0x4000, {1, 2, 3});
    h.run(21);
    EXPECT_EQ(h.result, kCpuRunFinished);
    EXPECT_EQ(h.cycles, 84u);
    EXPECT_EQ(h.out.bc, 0);
    EXPECT_EQ(h.out.pc, kStart + 2);
    EXPECT_EQ(h.mem[0x5000], 1);
    EXPECT_EQ(h.mem[0x5002], 3);
}

}  // namespace
}  // namespace cputest
