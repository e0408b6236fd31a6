// Every instruction the engine recognises, in every table (none, CB, ED, DD,
// FD, DD CB, FD CB), disassembled and assembled again by z80asm, gives its own
// bytes back; and the disassembler recognises exactly what cpuRun runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/cpu_harness.h"
#include "cpu/engine_decode.h"
#include "debugger/disassembler.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kOrigin = 0x1000;

struct Table {
    const char* name;
    std::vector<uint8_t> prefix;
    bool displacementBeforeOpcode;  // DD CB d op
};

const Table kTables[] = {
    {"none", {}, false},          {"CB", {0xCB}, false},          {"ED", {0xED}, false},
    {"DD", {0xDD}, false},        {"FD", {0xFD}, false},          {"DD CB", {0xDD, 0xCB}, true},
    {"FD CB", {0xFD, 0xCB}, true},
};

// Forms the engine runs that z80asm cannot write, all on the index
// registers' halves: INC, DEC and LD n (DD/FD 24, 25, 26, 2C, 2D, 2E) and LD A
// from them (7C, 7D) it refuses; the eight ALU operations (84, 85, 8C, ...,
// BD) it writes with the two halves swapped (ADD A,IXL as DD 84). They go into
// the stream as bytes, so everything after them still has to line up. So
// does ED 63, the long form of LD (nn),HL: the assembler writes the short one.
bool assemblerLacks(const Table& table, int op) {
    if (table.prefix == std::vector<uint8_t>{0xED} && op == 0x63) return true;
    if (table.prefix.size() != 1 || (table.prefix[0] != 0xDD && table.prefix[0] != 0xFD)) return false;
    if (op >= 0x80 && op <= 0xBF && ((op & 7) == 4 || (op & 7) == 5)) return true;
    for (int lacking : {0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x7C, 0x7D})
        if (op == lacking) return true;
    return false;
}

// The instruction's bytes with operands after it: a negative displacement or
// relative jump (0x85) and a word (0x3412), enough for the longest form.
std::vector<uint8_t> instructionBytes(const Table& table, int op) {
    std::vector<uint8_t> bytes = table.prefix;
    if (table.displacementBeforeOpcode) {
        bytes.push_back(0x85);
        bytes.push_back(static_cast<uint8_t>(op));
    } else {
        bytes.push_back(static_cast<uint8_t>(op));
    }
    for (uint8_t operand : {0x85, 0x34, 0x12}) bytes.push_back(operand);
    return bytes;
}

// Whether cpuRun runs the instruction: the harness stops a run on the first
// byte nobody placed, and on the instruction itself when it is unrecognised.
bool cpuRunRecognises(const std::vector<uint8_t>& bytes) {
    cputest::CpuHarness cpu;
    cpu.code(bytes);
    cpu.st.sp = 0xF000;
    return cpu.run(200) != cputest::kCodeBase;
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DisassemblerTest, RecognisesExactlyWhatTheEngineRuns) {
    for (const Table& table : kTables) {
        for (int op = 0; op < 256; ++op) {
            const std::vector<uint8_t> bytes = instructionBytes(table, op);
            const DisassembledInstruction in = disassemble(bytes.data(), 0);
            EXPECT_EQ(in.recognised, cpuRunRecognises(bytes)) << table.name << " " << std::hex << op;
        }
    }
}

TEST(DisassemblerTest, EveryRecognisedInstructionAssemblesBackToItsBytes) {
    // One stream of every recognised instruction from kOrigin on, listed.
    std::vector<uint8_t> image(0x10000, 0);
    std::vector<uint16_t> starts;
    std::string source = "org " + std::to_string(kOrigin) + "\n";
    uint16_t at = kOrigin;
    int recognised = 0;
    for (const Table& table : kTables) {
        for (int op = 0; op < 256; ++op) {
            const std::vector<uint8_t> bytes = instructionBytes(table, op);
            for (size_t i = 0; i < bytes.size(); ++i) image[static_cast<uint16_t>(at + i)] = bytes[i];
            // The prefixes have tables of their own.
            const bool prefix = op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD;
            if (table.prefix.empty() && prefix) continue;
            const DisassembledInstruction in = disassemble(image.data(), at);
            if (!in.recognised) continue;
            ++recognised;
            starts.push_back(at);
            if (assemblerLacks(table, op)) {
                source += "    db";
                for (int i = 0; i < in.length; ++i) source += (i == 0 ? " " : ",") + std::to_string(in.bytes[i]);
                source += "  ; " + in.text + "\n";
            } else {
                source += "    " + in.text + "\n";
            }
            at = static_cast<uint16_t>(at + in.length);
        }
    }
    // Every base and CB opcode, and the documented prefixed ones at least.
    EXPECT_GT(recognised, 700);

    std::string pattern = (fs::temp_directory_path() / "kelvoran-disassembly-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    std::ofstream(folder / "all.asm") << source;
    const std::string command = std::string("'") + Z80ASM_PATH + "' -o '" + (folder / "all.bin").string() + "' '" +
                                (folder / "all.asm").string() + "' 2>'" + (folder / "errors.txt").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream errors(folder / "errors.txt");
    const std::string errorText((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> assembled = readFile(folder / "all.bin");
    fs::remove_all(folder);
    ASSERT_EQ(status, 0) << errorText << source;

    const std::vector<uint8_t> expected(image.begin() + kOrigin, image.begin() + at);
    EXPECT_EQ(assembled.size(), expected.size());
    // The first instruction that differs; everything after it is out of line.
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t begin = starts[i] - kOrigin;
        const size_t end = i + 1 < starts.size() ? starts[i + 1] - kOrigin : expected.size();
        const std::vector<uint8_t> want(expected.begin() + begin, expected.begin() + end);
        const std::vector<uint8_t> got(assembled.begin() + std::min(begin, assembled.size()),
                                       assembled.begin() + std::min(end, assembled.size()));
        ASSERT_EQ(got, want) << disassemble(image.data(), starts[i]).text;
    }
}

}  // namespace
