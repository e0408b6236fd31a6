// The console debugger driving our game through kelvoran-headless, with a
// command script on its input: breakpoints at labels, steps, a watch on the
// score, and a run that, once the debugger lets go, ends exactly as one
// without it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "headless_runner.h"

namespace {

namespace fs = std::filesystem;

// A label's address from the assembler's label file ("name:<tab>equ $hhhh"),
// so the expectations follow the game when its code moves.
unsigned labelAddress(const std::string& name) {
    std::ifstream labels(KELVORAN_GAME_LABELS);
    for (std::string line; std::getline(labels, line);) {
        if (line.rfind(name + ":", 0) != 0) continue;
        const size_t dollar = line.find('$');
        if (dollar != std::string::npos) return static_cast<unsigned>(std::stoul(line.substr(dollar + 1), nullptr, 16));
    }
    ADD_FAILURE() << "no label " << name;
    return 0;
}

std::string hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class ConsoleSessionTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kelvoran-debugger-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // The game, every output written with `suffix`; past frame 21 with a
    // coin, a start and a shot; with a script, under the debugger.
    int run(int frames, const std::string& suffix, const std::string* script) {
        std::vector<std::string> arguments = {
            "--rom-dir", KELVORAN_GAME_ROM_DIR,    "--frames",      std::to_string(frames),
            "--dump-memory", path("memory" + suffix + ".bin"),
            "--wav",     path("sound" + suffix + ".wav"), "--screenshot", path("picture" + suffix + ".png")};
        if (frames > 200) {
            std::ofstream(path("keys.txt")) << "10 down 3\n11 up 3\n20 down 1\n21 up 1\n200 down 1\n";
            arguments.insert(arguments.end(), {"--input", path("keys.txt")});
        }
        if (script != nullptr) {
            arguments.insert(arguments.end(), {"--debug", "--labels", KELVORAN_GAME_LABELS});
        }
        std::istringstream in(script != nullptr ? *script : std::string());
        std::ostringstream out, err;
        const int code = runHeadlessMain(arguments, in, out, err);
        output = out.str();
        errors = err.str();
        return code;
    }

    // Each text somewhere in the console's output.
    void expectSaid(const std::vector<std::string>& texts) const {
        for (const std::string& text : texts)
            EXPECT_NE(output.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << output;
    }

    fs::path folder;
    std::string output;
    std::string errors;
};

TEST_F(ConsoleSessionTest, StopsWhereAskedAndLetsGoWithoutChangingTheRun) {
    const std::string script =
        "break main_loop\n"
        "continue\n"
        "step\n"       // HALT waits out the frame; the frame interrupt's handler comes next
        "registers\n"
        "memory 4FEE 2\n"
        "step\n"
        "registers\n"
        "delete 1\n"
        "watch c score-score+2\n"
        "continue\n"
        "memory score 3\n"
        "continue\n";
    ASSERT_EQ(run(3000, "-debugged", &script), 0) << errors;
    const unsigned mainLoop = labelAddress("main_loop");
    const unsigned frameInterrupt = labelAddress("frame_interrupt");
    const unsigned addScore = labelAddress("add_score");
    expectSaid({
        // The start-up clears the work RAM and the screen: over a frame's worth of cycles.
        "frame 1, stopped at 0x" + hex(mainLoop, 4) + " <main_loop>: breakpoint 1",
        // One step from the HALT: the interrupt has pushed the address after it.
        "frame 2, stopped at 0x" + hex(frameInterrupt, 4) + " <frame_interrupt>: step",
        "SP=4FEE PC=" + hex(frameInterrupt, 4),
        "4FEE: " + hex((mainLoop + 1) & 0xFF, 2) + " " + hex((mainLoop + 1) >> 8, 2),
        "SP=4FEC PC=" + hex(frameInterrupt + 1, 4),  // after PUSH AF
        // The game clears the score at the start with zeros; the first write
        // that changes it is the first points (a glimmer's), in add_score.
        "frame 561, stopped at 0x" + hex(addScore + 7, 4) + " <add_score+7>: watch 2: write 0x4C42",
        "4C40: 00 00 25",
        "end of commands: the run goes on",
    });

    // The undebugged run agrees on the frame: no points after 561 frames, the first after 562.
    ASSERT_EQ(run(561, "-561", nullptr), 0) << errors;
    ASSERT_EQ(run(562, "-562", nullptr), 0) << errors;
    EXPECT_EQ(readFile(path("memory-561.bin"))[0x4C42], 0x00);
    EXPECT_EQ(readFile(path("memory-562.bin"))[0x4C42], 0x25);

    // And the whole run: the same memory, picture and sound.
    ASSERT_EQ(run(3000, "-plain", nullptr), 0) << errors;
    for (const char* output : {"memory", "picture", "sound"}) {
        const std::string extension = output[0] == 'm' ? ".bin" : output[0] == 'p' ? ".png" : ".wav";
        const std::vector<uint8_t> plain = readFile(path(output + std::string("-plain") + extension));
        ASSERT_FALSE(plain.empty()) << output;
        EXPECT_EQ(readFile(path(output + std::string("-debugged") + extension)), plain) << output;
    }
}

// The boot code: run to an address, step over a call, a port watch that
// stops only on its value, a read watch on the input byte, frames.
TEST_F(ConsoleSessionTest, RunsToStepsOverAndWatchesPortsAndReads) {
    const std::string script =
        "until clear_sound_registers+4\n"  // call hide_sprites
        "next\n"
        "watch port w 0 =3D\n"
        "watch port w 0 =3C\n"
        "continue\n"
        "next\n"  // the ret of init_interrupts: one step, back in the boot code
        "delete 2\n"
        "watch r 5000\n"
        "continue\n"
        "delete 3\n"
        "frame 2\n";
    ASSERT_EQ(run(8, "", &script), 0) << errors;
    const unsigned sound = labelAddress("clear_sound_registers");
    const unsigned fill = labelAddress("fill_vectors");
    const unsigned readInputs = labelAddress("read_inputs");
    expectSaid({
        "stopped at 0x" + hex(sound + 4, 4) + " <clear_sound_registers+",
        "call hide_sprites",
        // Over the whole call: the next instruction after it, and hide_sprites ran.
        "stopped at 0x" + hex(sound + 7, 4) + " <clear_sound_registers+",
        // OUT (0),A with 3C: the watch on 3D lets it by.
        "watch 2: write port 0x00 = 0x3C by the instruction at 0x" + hex(fill + 16, 4),
        "stopped at 0x" + hex(sound + 44, 4) + " <clear_sound_registers+",
        "read 0x5000",
        "by the instruction at 0x" + hex(readInputs + 4, 4),
        "frame 4, stopped at",
    });
    EXPECT_EQ(output.find("watch 1:"), std::string::npos) << output;
    EXPECT_EQ(occurrences(output, ": start of frame"), 2u) << output;
}

// Bytes set in video RAM land in both of its copies and are drawn.
TEST_F(ConsoleSessionTest, SetsVideoMemoryAsTheBoardWritesIt) {
    const std::string script = "frame 30\nmemory 4200 = 5A 5A\nmemory C600 = 01\n";
    ASSERT_EQ(run(32, "-set", &script), 0) << errors;
    ASSERT_EQ(run(32, "-plain", nullptr), 0) << errors;
    const std::vector<uint8_t> set = readFile(path("memory-set.bin"));
    ASSERT_EQ(set.size(), 65536u);
    for (unsigned at : {0x4200u, 0x4201u, 0xC200u, 0xC201u}) EXPECT_EQ(set[at], 0x5A) << hex(at, 4);
    for (unsigned at : {0x4600u, 0xC600u}) EXPECT_EQ(set[at], 0x01) << hex(at, 4);
    EXPECT_NE(readFile(path("picture-set.png")), readFile(path("picture-plain.png")));
}

TEST_F(ConsoleSessionTest, TracesEveryInstructionWithItsRegisters) {
    const std::string script = "trace on " + path("trace.txt") + "\nstep 3\ntrace off\n";
    ASSERT_EQ(run(1, "", &script), 0) << errors;
    std::ifstream trace(path("trace.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // The reset code: DI, LD SP, JP; each line shows the registers before it.
    EXPECT_EQ(lines[0].rfind("0 0000 di ", 0), 0u) << lines[0];
    EXPECT_NE(lines[1].find("ld sp,SPRITE_CODES"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("jp start"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("SP=4FF0"), std::string::npos) << lines[2];
}

// Each line is refused with one error and the console goes on.
TEST_F(ConsoleSessionTest, RefusesBadCommandsWithAnError) {
    const std::vector<std::string> bad = {
        "bogus",           "break nowhere",     "break 10000",      "break 1 2",        "watch",
        "watch w 5-3",     "watch port 100",    "watch port c 10",  "watch w 4c40 =zz", "watch w 4c40 x",
        "memory",          "memory zz",         "memory 4000 = 1FF", "memory 4000 =",   "memory 4000 0",
        "step 0",          "step x",            "frame -1",         "delete 99",        "delete",
        "trace",           "trace on",          "trace maybe x",    "tiles 36",         "save",
        "until",           "registers extra",   "disassemble 0 0",  "next now",         "continue later",
        "trace on " + path("no/such/folder/trace.txt"), "save " + path("no/such/folder/state"),
    };
    std::string script;
    for (const std::string& line : bad) script += line + "\n";
    script += "help\nsprites\ntiles 3\npalette\nvoices\nsave " + path("state.bin") + "\n";
    ASSERT_EQ(run(2, "", &script), 0) << errors;
    EXPECT_EQ(occurrences(output, "\nerror: "), bad.size()) << output;
    EXPECT_NE(output.find("voice 2: waveform"), std::string::npos) << output;
    EXPECT_FALSE(readFile(path("state.bin")).empty());
}

// Random lines of command words and arguments: answered, never a crash.
TEST_F(ConsoleSessionTest, SurvivesRandomCommandLines) {
    const std::vector<std::string> words = {
        "break", "watch", "port", "r", "w", "rw", "c", "delete", "step", "next", "until", "frame", "registers",
        "memory", "=", "disassemble", "sprites", "tiles", "palette", "voices", "help", "main_loop", "score+2",
        "0", "1", "FF", "FFFF", "10000", "-", "4000-4FFF", "=12", "+", "x", "$", "0x", "label+", "99999999999"};
    std::mt19937 random(20261218);
    std::string script;
    for (int line = 0; line < 400; ++line) {
        const int length = static_cast<int>(random() % 5);
        for (int k = 0; k < length; ++k) script += words[random() % words.size()] + " ";
        script += "\n";
    }
    ASSERT_EQ(run(3, "", &script), 0) << errors;
}

}  // namespace
