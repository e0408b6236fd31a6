/*
 * Builds a Board from a scratch ROM folder and checks either the message its constructor throws or
 * the memory it leaves behind. RomSetFixture supplies a complete, loadable set, and a test damages
 * or rewrites the files before constructing the Board. One index, the position in reading order,
 * ties together the fixture's file list and the message table, so a change in the loading order
 * has to be made in both. Loading stops at the first file that fails, and the tests of message
 * order rest on that.
 */
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/board_load_failure.h"
#include "board/rom_set_fixture.h"

namespace {

// The trailing underscore is needed because short is a keyword.
enum class Fault { missing, short_ };

// The row number of the table below is also the file's place in the reading order, and the tests
// loop over it. Messages repeat for the four program files, so the text alone does not tell which
// of them failed.
struct FileMessages {
    const char* name;
    const char* missing;
    const char* shortRead;
};

// The message each file gives when it cannot be opened or yields too few bytes.
const FileMessages kMessages[9] = {
    {"zentomax.6e", "Unable to locate game ROM", "Unable to read game ROM"},
    {"zentomax.6f", "Unable to locate game ROM", "Unable to read game ROM"},
    {"zentomax.6h", "Unable to locate game ROM", "Unable to read game ROM"},
    {"zentomax.6j", "Unable to locate game ROM", "Unable to read game ROM"},
    {"82s126.1m", "Error opening sound ROM", "Error reading sound ROM"},
    {"zentomax.5e", "Error opening tile graphics ROM", "Error reading tile graphics ROM"},
    {"zentomax.5f", "Error opening sprite graphics ROM", "Error reading sprite graphics ROM"},
    {"82s123.7f", "error opening palette ROM", "error reading palette ROM"},
    {"82s126.4a", "error opening color lookup ROM", "error reading color lookup ROM"},
};

const char* expectedMessage(int file, Fault fault) {
    return fault == Fault::missing ? kMessages[file].missing : kMessages[file].shortRead;
}

// File and expected message are picked by the same row number, so a test cannot damage one file
// and wait for another's message.
void breakFile(RomSetFixture& roms, int file, Fault fault) {
    if (fault == Fault::missing)
        roms.remove(kMessages[file].name);
    else
        roms.shorten(kMessages[file].name, 1);
}

// Its first line: the file's own message.
std::string loadMessage(const char* directory) {
    const std::string text = boardLoadFailure(directory);
    // The lines after the first, such as the path and the system's reason, are cut off. Text
    // without a line break is kept whole, because find then returns npos, and "" for a successful
    // load stays "".
    return text.substr(0, text.find('\n'));
}

// The other tests use one index for both tables; if the orders drifted apart, their failures would
// point at the wrong file.
TEST(BoardLoading, FixtureListsTheFilesInReadingOrder) {
    for (int i = 0; i < 9; ++i) EXPECT_STREQ(RomSetFixture::kFiles[i].name, kMessages[i].name);
}

TEST(BoardLoading, EachMissingOrShortFileGivesItsOwnMessage) {
    for (int file = 0; file < 9; ++file) {
        for (Fault fault : {Fault::missing, Fault::short_}) {
            // A new set is written for each combination, so damage from the previous one cannot
            // decide the message.
            RomSetFixture roms;
            breakFile(roms, file, fault);
            EXPECT_EQ(loadMessage(roms.path()), expectedMessage(file, fault))
                << kMessages[file].name << (fault == Fault::missing ? " missing" : " short");
        }
    }
}

TEST(BoardLoading, EmptyFileIsAReadFailureNotAnOpenFailure) {
    RomSetFixture roms;
    // The file exists with no bytes, so opening it works and the read is the step that comes up
    // short.
    roms.write("82s123.7f", {});
    EXPECT_EQ(loadMessage(roms.path()), "error reading palette ROM");
}

// Breaking two files at once: the one read first decides the message, which
// pins down the reading order (a short earlier file is read before a later
// one is even opened).
TEST(BoardLoading, FirstFailureInReadingOrderWins) {
    // 36 pairs of files with four combinations of faults give 144 loads. The later file's fault
    // must never show.
    for (int first = 0; first < 9; ++first) {
        for (int later = first + 1; later < 9; ++later) {
            for (Fault firstFault : {Fault::missing, Fault::short_}) {
                for (Fault laterFault : {Fault::missing, Fault::short_}) {
                    RomSetFixture roms;
                    breakFile(roms, first, firstFault);
                    breakFile(roms, later, laterFault);
                    EXPECT_EQ(loadMessage(roms.path()), expectedMessage(first, firstFault))
                        << kMessages[first].name << " and " << kMessages[later].name;
                }
            }
        }
    }
}

TEST(BoardLoading, LongerFilesAreAcceptedAndOnlyTheirSlotIsUsed) {
    RomSetFixture roms;
    for (const auto& file : RomSetFixture::kFiles) roms.lengthen(file.name, 100);
    Board board(roms.path());
    for (int i = 0; i < 4; ++i) {
        const auto rom = RomSetFixture::defaultContents(programRomTable[i].fileName);
        // An overrun from one of the first three files would be hidden here, since the next file
        // is loaded over it. The byte after the last slot, checked below, is the one that would
        // show it.
        EXPECT_EQ(0, std::memcmp(board.memory + 0x1000 * i, rom.data(), rom.size())) << i;
    }
    // What follows the last program ROM is untouched by its extra bytes.
    EXPECT_EQ(board.memory[0x4000], 0);
    EXPECT_EQ(std::vector<uint8_t>(board.paletteRom, board.paletteRom + 32),
              RomSetFixture::defaultContents("82s123.7f"));
    EXPECT_EQ(std::vector<uint8_t>(board.colorLookupRom, board.colorLookupRom + 256),
              RomSetFixture::defaultContents("82s126.4a"));
}

TEST(BoardLoading, ProgramRomTable) {
    const char* names[] = {"zentomax.6e", "zentomax.6f", "zentomax.6h", "zentomax.6j"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(programRomTable[i].fileName, names[i]);
        EXPECT_EQ(programRomTable[i].loadAddress, 0x1000u * i);
        EXPECT_EQ(programRomTable[i].size, 4096u);
    }
    // A null name ends the table after the four ROMs, so code can walk it without a count.
    EXPECT_EQ(programRomTable[4].fileName, nullptr);
}

TEST(BoardLoading, AddressSpaceHoldsOnlyTheProgramRomAndTheInputBytes) {
    RomSetFixture roms;
    Board board(roms.path());

    // The whole 64 KiB image is built from zeros, so a stray write anywhere in the address space
    // fails the comparison, not just a wrong ROM byte.
    std::vector<uint8_t> expected(65536, 0);
    for (int i = 0; i < 4; ++i) {
        const auto rom = RomSetFixture::defaultContents(programRomTable[i].fileName);
        std::copy(rom.begin(), rom.end(), expected.begin() + 0x1000 * i);
    }
    expected[0x5000] = 0xFF;
    expected[0x5040] = 0xFF;
    expected[0x5080] = 0xCD;
    expected[0x50C0] = 0xFF;
    ASSERT_TRUE(std::vector<uint8_t>(board.memory, board.memory + 65536) == expected);

    // Each of the 1024 cells starts marked dirty, although no video write has happened yet.
    EXPECT_EQ(std::vector<uint8_t>(board.dirtyMemory, board.dirtyMemory + 1024), std::vector<uint8_t>(1024, 1));
}

TEST(BoardLoading, ConstructionStateOfSnapshotsAndPromImages) {
    RomSetFixture roms;
    Board board(roms.path());

    for (const SpriteEntry& sprite : board.sprites) {
        EXPECT_EQ(sprite.x, 0);
        EXPECT_EQ(sprite.y, 0);
        EXPECT_EQ(sprite.color, 0);
        EXPECT_EQ(sprite.image, nullptr);
    }
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(board.voices.frequency[v], 0);
        EXPECT_EQ(board.voices.volume[v], 0);
        EXPECT_EQ(board.voices.waveform[v], 0);
    }
    // These two PROMs are kept exactly as in their files, unlike the sound PROM, whose bytes are
    // changed while loading.
    EXPECT_EQ(std::vector<uint8_t>(board.paletteRom, board.paletteRom + 32), roms.contents("82s123.7f"));
    EXPECT_EQ(std::vector<uint8_t>(board.colorLookupRom, board.colorLookupRom + 256), roms.contents("82s126.4a"));
}

// Each sound PROM byte b becomes the low byte of (b << 4) | b: the low nibble
// stays, and the high nibble is both nibbles of b OR-ed (the real 4-bit part
// leaves the high nibble 0, so its samples are simply doubled).
TEST(BoardLoading, SoundRomBytesAreNibbleDoubled) {
    struct Case {
        uint8_t in, out;
    };
    // For 0x13, 0x130 | 0x13 is 0x133, whose low byte is 0x33. For 0x87, 0x870 | 0x87 is 0x8F7,
    // giving 0xF7.
    const Case cases[] = {{0x00, 0x00}, {0x0F, 0xFF}, {0x0A, 0xAA}, {0x13, 0x33},
                          {0x01, 0x11}, {0xF0, 0xF0}, {0xFF, 0xFF}, {0x87, 0xF7}, {0x5A, 0xFA}};
    std::vector<uint8_t> rom(256);
    for (int i = 0; i < 256; ++i) rom[i] = static_cast<uint8_t>(i);
    // The cases replace the first nine bytes. From 16 on a byte still equals its index, so the
    // second loop can compute its input from i.
    for (size_t i = 0; i < std::size(cases); ++i) rom[i] = cases[i].in;

    RomSetFixture roms;
    roms.write("82s126.1m", rom);
    Board board(roms.path());
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(board.soundRom[i], cases[i].out) << i;
    for (int i = 16; i < 256; ++i) {
        const int low = i & 0x0F, high = i >> 4;
        // Adding low works like an OR here, because the shift leaves the lower four bits zero. For
        // i = 0x87 this is 0xF0 + 7 = 0xF7.
        EXPECT_EQ(board.soundRom[i], ((low | high) << 4) + low) << i;
    }
}

// Null or empty means the current directory with bare file names.
TEST(BoardLoading, NullOrEmptyDirectoryReadsTheCurrentDirectory) {
    RomSetFixture roms;
    // The current directory belongs to the whole process, so it is put back before the results are
    // checked, and later tests do not start in a scratch folder.
    const auto previous = std::filesystem::current_path();

    std::filesystem::current_path(roms.path());
    const std::string fromNull = loadMessage(nullptr);
    const std::string fromEmpty = loadMessage("");
    std::filesystem::current_path(previous);
    EXPECT_EQ(fromNull, "");
    EXPECT_EQ(fromEmpty, "");

    RomSetFixture emptyFolder;
    // The counter-check: in a folder without the files the same null argument must fail, which
    // shows that the files loaded above came from the current directory.
    for (const auto& file : RomSetFixture::kFiles) emptyFolder.remove(file.name);
    std::filesystem::current_path(emptyFolder.path());
    const std::string fromEmptyFolder = loadMessage(nullptr);
    std::filesystem::current_path(previous);
    EXPECT_EQ(fromEmptyFolder, "Unable to locate game ROM");
}

TEST(BoardLoading, FixtureProgramSpansTheFourProgramFiles) {
    RomSetFixture roms;
    // 5000 bytes fill the first 4096-byte file and 904 bytes of the second, so the program crosses
    // a file boundary. The rest, up to 0x3FFF, must be the fill byte 0x76.
    std::vector<uint8_t> program(5000);
    for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<uint8_t>(i * 7 + 1);
    roms.writeProgram(program, 0x76);
    Board board(roms.path());
    EXPECT_TRUE(std::equal(program.begin(), program.end(), board.memory));
    EXPECT_EQ(board.memory[5000], 0x76);
    EXPECT_EQ(board.memory[0x3FFF], 0x76);
    EXPECT_EQ(board.memory[0x4000], 0x00);
}

TEST(BoardLoading, BoardsCanBeBuiltOneAfterAnother) {
    RomSetFixture roms;
    for (int i = 0; i < 3; ++i) {
        // Each Board is destroyed at the end of its pass, so the next constructor runs after a
        // complete teardown.
        Board board(roms.path());
        EXPECT_EQ(board.memory[0x5080], 0xCD);
    }
}

}  // namespace
