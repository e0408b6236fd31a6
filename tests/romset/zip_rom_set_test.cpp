// ROM sets in .zip archives, made here through the real libzip and loaded by
// the Board: where members may sit, how their names match, and what each
// broken archive says.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/board_load_failure.h"
#include "board/rom_set_fixture.h"
#include "romset/zip_maker.h"

namespace {

// The nine files with their default contents, each name passed through `rename`.
std::vector<ZipMember> fullSet(std::string (*rename)(const std::string&) = [](const std::string& n) { return n; }) {
    std::vector<ZipMember> members;
    for (const auto& file : RomSetFixture::kFiles)
        members.push_back({rename(file.name), RomSetFixture::defaultContents(file.name)});
    return members;
}

std::vector<ZipMember> without(std::vector<ZipMember> members, const std::string& name) {
    members.erase(std::remove_if(members.begin(), members.end(), [&](const ZipMember& m) { return m.name == name; }),
                  members.end());
    return members;
}

void replace(std::vector<ZipMember>& members, const std::string& name, std::vector<uint8_t> bytes) {
    for (ZipMember& member : members)
        if (member.name == name) member.bytes = std::move(bytes);
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The Board holds what the nine default files hold.
void expectDefaultSet(const Board& board) {
    for (int i = 0; i < 4; ++i) {
        const auto rom = RomSetFixture::defaultContents(programRomTable[i].fileName);
        EXPECT_EQ(0, std::memcmp(board.memory + 0x1000 * i, rom.data(), rom.size())) << i;
    }
    EXPECT_EQ(std::vector<uint8_t>(board.paletteRom, board.paletteRom + 32), RomSetFixture::defaultContents("82s123.7f"));
    EXPECT_EQ(std::vector<uint8_t>(board.colorLookupRom, board.colorLookupRom + 256),
              RomSetFixture::defaultContents("82s126.4a"));
    RomSetFixture loose;
    Board fromFolder(loose.path());
    EXPECT_EQ(0, std::memcmp(board.tileGraphics, fromFolder.tileGraphics, 16384));
    EXPECT_EQ(0, std::memcmp(board.spriteGraphics, fromFolder.spriteGraphics, 16384));
    EXPECT_EQ(0, std::memcmp(board.soundRom, fromFolder.soundRom, 256));
}

std::string upper(const std::string& name) {
    std::string result = name;
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

class ZipRomSet : public ::testing::Test {
protected:
    RomSetFixture scratch;  // only for its temporary folder
    std::string zipPath = scratch.filePath("set.zip");
};

TEST_F(ZipRomSet, LoadsFromTheRootFromOneTopFolderAndWhateverTheCase) {
    struct Layout {
        const char* what;
        std::vector<ZipMember> members;
    };
    const Layout layouts[] = {
        {"root", fullSet()},
        {"top folder", fullSet([](const std::string& n) { return "My Set/" + n; })},
        {"upper case", fullSet(upper)},
        {"upper case in a top folder", fullSet([](const std::string& n) { return "SET/" + upper(n); })},
        // Archivers on some systems add a folder of resource forks beside the set.
        {"top folder and clutter",
         [] {
             auto members = fullSet([](const std::string& n) { return "set/" + n; });
             members.push_back({"__MACOSX/set/._zentomax.6e", {1, 2, 3}});
             return members;
         }()},
    };
    for (const Layout& layout : layouts) {
        writeZip(zipPath, layout.members);
        SCOPED_TRACE(layout.what);
        try {
            Board board(zipPath.c_str());
            expectDefaultSet(board);
        } catch (const char* message) {
            ADD_FAILURE() << message;
        }
    }
}

TEST_F(ZipRomSet, ARootMemberWinsOverTheTopFolderAndExactCaseOverOtherCase) {
    auto members = fullSet();
    members.push_back({"old/zentomax.6e", std::vector<uint8_t>(4096, 0xAA)});
    members.insert(members.begin(), {"ZENTOMAX.6F", std::vector<uint8_t>(4096, 0xBB)});
    writeZip(zipPath, members);
    Board board(zipPath.c_str());
    expectDefaultSet(board);
}

TEST_F(ZipRomSet, FailuresGiveTheFilesMessageAndNameTheMember) {
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        std::string expected;  // with ZIP standing for the archive's path
    };
    auto shortTiles = fullSet([](const std::string& n) { return "set/" + n; });
    replace(shortTiles, "set/zentomax.5e", RomSetFixture::pattern("zentomax.5e", 100));
    auto emptyPalette = fullSet();
    replace(emptyPalette, "82s123.7f", {});
    const Case cases[] = {
        {"missing member", without(fullSet(), "82s126.1m"), "Error opening sound ROM\nZIP: 82s126.1m: not in the archive"},
        {"short member", shortTiles,
         "Error reading tile graphics ROM\nZIP: set/zentomax.5e: file is 100 bytes, 4096 expected"},
        {"empty member", emptyPalette, "error reading palette ROM\nZIP: 82s123.7f: file is 0 bytes, 32 expected"},
        // Two top folders: neither is the set's folder, so nothing is found.
        {"two top folders",
         [] {
             auto members = fullSet([](const std::string& n) { return "a/" + n; });
             members.push_back({"b/readme", {}});
             return members;
         }(),
         "Unable to locate game ROM\nZIP: zentomax.6e: not in the archive"},
        {"deeper folder", fullSet([](const std::string& n) { return "a/b/" + n; }),
         "Unable to locate game ROM\nZIP: zentomax.6e: not in the archive"},
    };
    for (const Case& c : cases) {
        writeZip(zipPath, c.members);
        std::string expected = c.expected;
        expected.replace(expected.find("ZIP"), 3, zipPath);
        EXPECT_EQ(boardLoadFailure(zipPath.c_str()), expected) << c.what;
    }
}

TEST_F(ZipRomSet, ALongerMemberIsAcceptedLikeALongerFile) {
    auto members = fullSet();
    replace(members, "zentomax.6j", RomSetFixture::pattern("zentomax.6j", 4096 + 5000));
    writeZip(zipPath, members);
    Board board(zipPath.c_str());
    expectDefaultSet(board);
    EXPECT_EQ(board.memory[0x4000], 0);
}

// The sizes the local header (compressed at 18, uncompressed at 22) and the
// central directory entry (at 20 and 24) declare for the member `name`; a
// field left empty keeps its value.
void declareSizes(std::vector<uint8_t>& archive, const std::string& name, std::optional<uint32_t> compressed,
                  std::optional<uint32_t> uncompressed) {
    auto put = [&](size_t at, std::optional<uint32_t> value) {
        if (!value) return;
        const uint32_t v = *value;
        const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::memcpy(&archive[at], bytes, 4);
    };
    int patched = 0;
    for (size_t i = 0; i + 46 + name.size() <= archive.size(); ++i) {
        const bool local =
            std::memcmp(&archive[i], "PK\3\4", 4) == 0 && std::memcmp(&archive[i + 30], name.data(), name.size()) == 0;
        const bool central =
            std::memcmp(&archive[i], "PK\1\2", 4) == 0 && std::memcmp(&archive[i + 46], name.data(), name.size()) == 0;
        if (!local && !central) continue;
        put(i + (local ? 18 : 20), compressed);
        put(i + (local ? 22 : 24), uncompressed);
        ++patched;
    }
    if (patched != 2) throw std::runtime_error("member not found twice: " + name);
}

// Flips one bit of a stored member's data, found by its bytes in the archive.
void flipDataByte(std::vector<uint8_t>& archive, const std::vector<uint8_t>& data, size_t offset) {
    const auto at = std::search(archive.begin(), archive.end(), data.begin(), data.end());
    if (at == archive.end()) throw std::runtime_error("member data not found");
    at[static_cast<std::ptrdiff_t>(offset)] ^= 0x01;
}

// A member is only taken whole: read to its end, its CRC and its length as
// the archive declares them, its data inside the archive, and no larger than
// the cap. Each case makes a set with one member changed (zentomax.6e, the
// first program ROM, so that a member taken wrongly would run), then tampers
// with the archive's bytes.
constexpr uint32_t kRom = 4096;  // zentomax.6e's slot

TEST_F(ZipRomSet, AMemberIsTakenOnlyWhenItsCrcAndLengthHold) {
    using Tamper = void (*)(std::vector<uint8_t>& archive, const std::vector<uint8_t>& data);
    struct Case {
        const char* what;
        ZipMethod method;
        size_t length;  // of zentomax.6e's pattern
        Tamper tamper;
        std::string reason;  // "" for a good load
    };
    const Case cases[] = {
        {"one byte longer, a byte in the slot changed", ZipMethod::store, kRom + 1,
         [](auto& archive, const auto& data) { flipDataByte(archive, data, 10); }, "CRC error"},
        {"one byte longer, the extra byte changed", ZipMethod::store, kRom + 1,
         [](auto& archive, const auto& data) { flipDataByte(archive, data, kRom); }, "CRC error"},
        {"far longer, its last byte changed", ZipMethod::store, kRom + 5000,
         [](auto& archive, const auto& data) { flipDataByte(archive, data, kRom + 4999); }, "CRC error"},
        {"longer and whole", ZipMethod::store, kRom + 5000, [](auto&, const auto&) {}, ""},
        // A short member claiming its slot's size: the next member's local
        // header and data would fill the slot.
        {"short, sizes claim the next member's bytes", ZipMethod::store, 100,
         [](auto& archive, const auto&) { declareSizes(archive, "zentomax.6e", kRom, kRom); }, "CRC error"},
        {"sizes claim more than the archive holds", ZipMethod::store, kRom,
         [](auto& archive, const auto&) { declareSizes(archive, "zentomax.6e", 1000000, 1000000); },
         "runs past the end of the archive"},
        {"deflated, declared size larger than the data", ZipMethod::deflate, kRom,
         [](auto& archive, const auto&) { declareSizes(archive, "zentomax.6e", std::nullopt, kRom + 1); },
         "file is 4096 bytes, the archive declares 4097"},
        {"deflated, declared size smaller than the data", ZipMethod::deflate, kRom,
         [](auto& archive, const auto&) { declareSizes(archive, "zentomax.6e", std::nullopt, 16); },
         "file is 4096 bytes, the archive declares 16"},
        {"deflated, short data declared huge", ZipMethod::deflate, 100,
         [](auto& archive, const auto&) { declareSizes(archive, "zentomax.6e", std::nullopt, 0xFFFFFFF0u); },
         "file is larger than 4 MB"},
        {"deflated, larger than the cap", ZipMethod::deflate, 5 << 20, [](auto&, const auto&) {},
         "file is larger than 4 MB"},
        // Read up to the cap whatever the header says, then refused.
        {"deflated, larger than the cap, declared its slot's size", ZipMethod::deflate, 5 << 20,
         [](auto& archive, const auto&) { declareSizes(archive, "zentomax.6e", std::nullopt, kRom); },
         "file is larger than 4 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto members = fullSet();
        // Zeros past the pattern keep the big members quick to deflate.
        std::vector<uint8_t> data = RomSetFixture::pattern("zentomax.6e", std::min<size_t>(c.length, kRom + 5000));
        data.resize(c.length, 0);
        replace(members, "zentomax.6e", data);
        writeZip(zipPath, members, c.method);
        std::vector<uint8_t> archive = fileBytes(zipPath);
        c.tamper(archive, data);
        writeBytes(zipPath, archive);
        if (c.reason.empty()) {
            EXPECT_EQ(boardLoadFailure(zipPath.c_str()), "");
        } else {
            EXPECT_EQ(boardLoadFailure(zipPath.c_str()), "Unable to read game ROM\n" + zipPath + ": zentomax.6e: " + c.reason);
        }
    }
}

TEST_F(ZipRomSet, AnArchiveThatCannotBeOpenedFailsTheFirstFile) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const Case cases[] = {
        {"not a zip", [](const std::string& path) { writeBytes(path, std::vector<uint8_t>(5000, 0x5A)); },
         "not a zip archive"},
        {"empty file", [](const std::string& path) { writeBytes(path, {}); }, "not a zip archive"},
        {"missing", [](const std::string&) {}, "No such file or directory"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "not a regular file"},
        // A valid archive of no members: just the end-of-directory record.
        {"empty archive",
         [](const std::string& path) {
             std::vector<uint8_t> end(22, 0);
             std::memcpy(end.data(), "PK\5\6", 4);
             writeBytes(path, end);
         },
         "zentomax.6e: not in the archive"},
    };
    for (const Case& c : cases) {
        const std::string path = scratch.filePath((std::string(c.what) + ".zip").c_str());
        c.make(path);
        EXPECT_EQ(boardLoadFailure(path.c_str()), "Unable to locate game ROM\n" + path + ": " + c.reason) << c.what;
    }
}

// Any regular file named as the set is taken for an archive, whatever its name.
TEST_F(ZipRomSet, ARegularFileIsReadAsAnArchiveWhateverItsName) {
    const std::string path = scratch.filePath("my-set.bin");
    writeZip(path, fullSet());
    Board board(path.c_str());
    expectDefaultSet(board);
}

}  // namespace
