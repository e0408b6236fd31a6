// The profiler and the coverage count on a small program of our own, run on
// the debugger's engine: nested calls, a conditional call not taken, a
// restart, a routine that pops its return address and jumps back, and the
// frame interrupt's entry; the coverage of its lines as an lcov tracefile,
// read back by genhtml when it is installed; a C program's lines and
// functions from its compiler's records.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/cpu_debug.h"
#include "debugger/coverage.h"
#include "debugger/profiler.h"
#include "debugger/source_lines.h"
#include "debugger/source_map.h"

namespace {

namespace fs = std::filesystem;

// Line numbers matter to the coverage test: each is commented with its own.
// The assembler writes the bytes it puts out one after the other, hence ds.
const char* const kProgram =
    "        org 0\n"                       // 1
    "        jp main\n"                     // 2
    "        ds 0x38-$\n"                   // 3
    "leaf:   ret\n"                         // 4  (rst 0x38 and the interrupt)
    "        ds 0x100-$\n"                  // 5
    "main:   ld sp,0x8000\n"                // 6
    "        ld b,3\n"                      // 7
    "again:  call outer\n"                  // 8
    "        djnz again\n"                  // 9
    "        call choose\n"                 // 10
    "        call popper\n"                 // 11
    "        im 1\n"                        // 12
    "        ei\n"                          // 13
    "        halt\n"                        // 14
    "idle:   jr idle\n"                     // 15
    "; routines\n"                          // 16
    "        include \"routines.inc\"\n"    // 17
    "table:  db 1,2,3\n";                   // 18

const char* const kRoutines =
    "outer:  call inner\n"                  // 1
    "        call inner\n"                  // 2
    "        ret\n"                         // 3
    "inner:  nop\n"                         // 4
    "        ret\n"                         // 5
    "choose: xor a\n"                       // 6
    "        call nz,inner\n"               // 7  not taken: Z is set
    "        rst 0x38\n"                    // 8
    "        ret\n"                         // 9
    "popper: pop hl\n"                      // 10 its return address, off the stack
    "        jp (hl)\n";                    // 11 back by hand

const MemReadRange kNoReads[] = {{0xFFFF, 0xFFFF, nullptr, nullptr}};
const MemWriteRange kNoWrites[] = {{0xFFFF, 0xFFFF, nullptr, nullptr}};
const PortReadRange kNoPortReads[] = {{0xFFFF, 0xFFFF, nullptr, nullptr}};
const PortWriteRange kNoPortWrites[] = {{0xFFFF, 0xFFFF, nullptr, nullptr}};

class ProfilingTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvoran-profiling-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::ofstream(folder / "program.asm") << kProgram;
        std::ofstream(folder / "routines.inc") << kRoutines;
        const std::string command = "cd '" + folder.string() + "' && '" + std::string(Z80ASM_PATH) +
                                    "' -o program.bin --list=program.lst --label=program.labels program.asm";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream bin(folder / "program.bin", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(bin)), std::istreambuf_iterator<char>());
        std::copy(bytes.begin(), bytes.end(), memory.begin());
        std::ifstream labels(folder / "program.labels");
        for (std::string name, equ, value; labels >> name >> equ >> value;)
            routines.push_back({static_cast<uint16_t>(std::stoul(value.substr(1), nullptr, 16)),
                                name.substr(0, name.size() - 1)});
    }
    void TearDown() override {
        cpuSetDebugHooks(nullptr);
        fs::remove_all(folder);
    }

    static bool before(uint16_t pc, void* self) {
        auto* test = static_cast<ProfilingTest*>(self);
        CpuState s;
        cpuGetState(&s);
        test->profiler->instruction(pc, s.sp, cpuElapsedCycles(0));
        test->coverage.ran(pc);
        return false;
    }
    static void access(CpuAccess, uint16_t, uint8_t, void*) {}

    // Two frames of `budget` cycles, the interrupt taken between them, as the
    // debugger runs them.
    void runTwoFrames(int32_t budget) {
        profiler = std::make_unique<Profiler>(memory.data(), routines);
        CpuState s{};
        s.memoryBase = memory.data();
        s.memReadList = kNoReads;
        s.memWriteList = kNoWrites;
        s.portReadList = kNoPortReads;
        s.portWriteList = kNoPortWrites;
        cpuSetState(&s);
        cpuReset();
        cpuSetCycleCounters(0, 0);
        hooks = {&ProfilingTest::before, &ProfilingTest::access, this};
        cpuSetDebugHooks(&hooks);
        for (int frame = 0; frame < 2; ++frame) {
            cpuGetState(&s);
            profiler->sliceStarts(s.pc, s.sp, cpuElapsedCycles(0));
            ASSERT_EQ(cpuRunDebugged(budget), kCpuRunFinished);
            cpuGetState(&s);
            profiler->sliceEnds(s.pc, s.sp, cpuElapsedCycles(0));
            if (frame == 0) {
                ASSERT_EQ(cpuInterrupt(0xFF), 0);
            }
        }
    }

    RoutineProfile routine(const ProfileReport& report, const std::string& name) {
        for (const RoutineProfile& r : report.routines)
            if (r.name == name) return r;
        ADD_FAILURE() << "no routine " << name;
        return {};
    }

    fs::path folder;
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x10000, 0);
    std::vector<std::pair<uint16_t, std::string>> routines;
    std::unique_ptr<Profiler> profiler;
    Coverage coverage;
    CpuDebugHooks hooks{};
};

TEST_F(ProfilingTest, CallsAndCyclesFollowTheCallsThatWereTaken) {
    runTwoFrames(1000);
    const ProfileReport report = profiler->report();

    // The first frame ends halted, spending the whole budget; the second
    // ends in a jump to itself, which takes one cycle more.
    EXPECT_EQ(report.frames, 2u);
    EXPECT_EQ(report.fewestCycles, 1000u);
    EXPECT_EQ(report.mostCycles, 1001u);
    EXPECT_EQ(report.cycles, 2001u);
    uint64_t exclusive = 0;
    for (const RoutineProfile& r : report.routines) exclusive += r.exclusive;
    EXPECT_EQ(exclusive, report.cycles);

    struct Expected {
        const char* name;
        uint64_t calls, inclusive, exclusive;
    };
    // nop 4, ret 10, call 17 (not taken 10), rst 11, xor 4, pop 10, jp (hl) 4.
    const Expected expected[] = {
        {"inner", 6, 6 * 14, 6 * 14},
        {"outer", 3, 3 * (17 + 17 + 10 + 2 * 14), 3 * (17 + 17 + 10)},
        {"choose", 1, 4 + 10 + 11 + 10 + 10, 4 + 10 + 11 + 10},
        {"leaf", 2, 20, 20},  // the restart, then the interrupt's entry
        {"popper", 1, 14, 14},
        {"main", 0, 17, 17},  // up to the label again: ld sp and ld b
    };
    for (const Expected& e : expected) {
        const RoutineProfile r = routine(report, e.name);
        EXPECT_EQ(r.calls, e.calls) << e.name;
        EXPECT_EQ(r.inclusive, e.inclusive) << e.name;
        EXPECT_EQ(r.exclusive, e.exclusive) << e.name;
    }
    // The outermost routines one after the other take in all the time: the
    // jp at 0000, main, again (its calls and the interrupt taken at its halt
    // among them), idle, and popper's jp (hl) (4), which runs with popper's
    // frame gone.
    EXPECT_EQ(routine(report, "(below every label)").inclusive + routine(report, "main").inclusive +
                  routine(report, "again").inclusive + routine(report, "idle").inclusive + 4,
              report.cycles);
    EXPECT_EQ(routine(report, "(below every label)").inclusive, 10u);
    // Busiest first: the idle loop and the halt.
    EXPECT_GE(report.routines.front().exclusive, report.routines.back().exclusive);
    EXPECT_EQ(profiler->depth(), 0u);  // every frame ended, the popped one among them
}

TEST_F(ProfilingTest, ResetCountsFromThere) {
    runTwoFrames(1000);
    profiler->reset();
    const ProfileReport report = profiler->report();
    EXPECT_EQ(report.frames, 0u);
    EXPECT_EQ(report.cycles, 0u);
    EXPECT_TRUE(report.routines.empty());
}

TEST_F(ProfilingTest, CoverageCountsEachLineOfTheListing) {
    runTwoFrames(1000);
    SourceLines lines;
    std::string error;
    ASSERT_TRUE(lines.readListingFile((folder / "program.lst").string(), {}, &error)) << error;
    const std::string tracefile = coverage.tracefile(lines, "kelvoran");

    // Per file: its lines with code and how often each ran.
    std::map<std::string, std::map<int, int>> counts;
    std::string file;
    std::istringstream in(tracefile);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SF:", 0) == 0) file = fs::path(line.substr(3)).filename().string();
        if (line.rfind("DA:", 0) == 0)
            counts[file][std::stoi(line.substr(3))] = std::stoi(line.substr(line.find(',') + 1));
    }
    const std::map<int, int> program = {{2, 1}, {4, 2},  {6, 1},  {7, 1},  {8, 3},  {9, 3}, {10, 1},
                                        {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}};
    const std::map<int, int> included = {{1, 3}, {2, 3}, {3, 3}, {4, 6}, {5, 6}, {6, 1},
                                         {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}};
    EXPECT_EQ(counts["program.asm"], program);  // no comment, org or data line
    EXPECT_EQ(counts["routines.inc"], included);
    EXPECT_NE(tracefile.find("TN:kelvoran\n"), std::string::npos);
    EXPECT_NE(tracefile.find("LF:12\nLH:12\nend_of_record\n"), std::string::npos);

    // genhtml, the tracefile's own reader, makes its report of it.
    if (std::system("command -v genhtml >/dev/null 2>&1") != 0) GTEST_SKIP() << "genhtml (lcov) is not installed";
    std::ofstream(folder / "program.info") << tracefile;
    const std::string command = "genhtml --quiet -o '" + (folder / "html").string() + "' '" +
                                (folder / "program.info").string() + "' > '" + (folder / "genhtml.txt").string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream said(folder / "genhtml.txt");
    EXPECT_EQ(status, 0) << std::string(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
    EXPECT_TRUE(fs::exists(folder / "html" / "index.html"));
}

TEST_F(ProfilingTest, WithoutSourceLinesTheRangesThatRan) {
    runTwoFrames(1000);
    // jp main; leaf; main to its idle loop and the routines after it, up to
    // popper's jp (hl) at 0126; the table's bytes never.
    EXPECT_EQ(coverage.ranRanges(memory.data()), "0000-0002\n0038-0038\n0100-0126\n");
}

}  // namespace

namespace {

// A C program's lines and functions, from the compiler's records of
// data/t.c and data/u.c (see source_map_test.cpp for their addresses).
SourceMap twoModules() {
    SourceMap map;
    std::string error;
    EXPECT_TRUE(map.readFile(SOURCE_MAP_DATA "/two_modules.cdb", &error)) << error;
    return map;
}

TEST(CProgramCoverage, EachLineCountsItsMostRunInstruction) {
    const SourceMap map = twoModules();
    SourceLines lines;
    lines.takeFrom(map, SOURCE_MAP_DATA);
    Coverage coverage;
    // main once, add ten times from its loop, the loop's test eleven times.
    const std::pair<uint16_t, int> runs[] = {{0x0100, 10}, {0x0101, 10}, {0x0104, 10}, {0x0107, 10}, {0x010B, 10},
                                             {0x010C, 1},  {0x010E, 10}, {0x0114, 11}, {0x011A, 1},  {0x011E, 1},
                                             {0x011F, 2},  {0x0125, 2},  {0x0126, 2}};
    for (const auto& [address, times] : runs)
        for (int i = 0; i < times; ++i) coverage.ran(address);
    const std::string t = fs::path(SOURCE_MAP_DATA "/t.c").lexically_normal().string();
    const std::string u = fs::path(SOURCE_MAP_DATA "/u.c").lexically_normal().string();
    EXPECT_EQ(coverage.tracefile(lines, "c_program"),
              "TN:c_program\nSF:" + t +
                  "\nDA:5,10\nDA:6,10\nDA:7,10\nDA:8,10\nDA:9,1\nDA:11,11\nDA:12,10\nDA:14,1\nDA:15,1\n"
                  "LF:9\nLH:9\nend_of_record\nSF:" +
                  u + "\nDA:3,2\nDA:4,2\nLF:2\nLH:2\nend_of_record\n");
}

TEST(CProgramProfile, CFunctionsAreTheRoutines) {
    const SourceMap map = twoModules();
    std::vector<Profiler::Range> functions;
    for (const SourceFunction& f : map.functions()) functions.push_back({f.start, f.end, f.name});
    std::vector<uint8_t> memory(0x10000, 0);
    memory[0x0110] = 0xCD;  // call add, inside main
    memory[0x0111] = 0x00;
    memory[0x0112] = 0x01;
    memory[0x7FFE] = 0x13;  // its return address, pushed
    memory[0x7FFF] = 0x01;
    Profiler profiler(memory.data(), {{0x0000, "start"}}, functions);
    profiler.sliceStarts(0x0110, 0x8000, 0);
    profiler.instruction(0x0110, 0x8000, 0);
    profiler.instruction(0x0100, 0x7FFE, 17);   // in add
    profiler.instruction(0x010B, 0x7FFE, 30);   // its ret
    profiler.instruction(0x0113, 0x8000, 40);   // back in main
    profiler.sliceEnds(0x0114, 0x8000, 44);
    const ProfileReport report = profiler.report();
    ASSERT_EQ(report.routines.size(), 2u);
    EXPECT_EQ(report.routines[0].name, "add");
    EXPECT_EQ(report.routines[0].calls, 1u);
    EXPECT_EQ(report.routines[0].exclusive, 23u);
    EXPECT_EQ(report.routines[1].name, "main");
    EXPECT_EQ(report.routines[1].exclusive, 21u);
    EXPECT_EQ(report.routines[1].inclusive, 44u);
}

}  // namespace
