// A ROM set handed over in memory loads as the same files on disk load, and
// fails with the very message the folder or the zip archive of those files
// gives: the board cannot tell where its bytes came from.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/board.h"
#include "board/board_load_failure.h"
#include "board/rom_set_fixture.h"
#include "romset/memory_source.h"
#include "romset/zip_maker.h"

namespace {

TEST(MemorySource, GivesTheMessagesOfTheSameFilesInAFolderOrAnArchive) {
    struct Case {
        const char* what;
        const char* missing;  // or null
        const char* cut;      // to 10 bytes, or null
    };
    const Case cases[] = {
        {"whole", nullptr, nullptr},
        {"a program ROM missing", "zentomax.6h", nullptr},
        {"the sound ROM missing", "82s126.1m", nullptr},
        {"tiles cut short", nullptr, "zentomax.5e"},
        {"palette cut short", nullptr, "82s123.7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RomSetFixture folder;
        std::vector<ZipMember> members;
        for (const auto& file : RomSetFixture::kFiles) {
            if (c.missing != nullptr && std::string(file.name) == c.missing) {
                folder.remove(file.name);
                continue;
            }
            std::vector<uint8_t> bytes = RomSetFixture::defaultContents(file.name);
            if (c.cut != nullptr && std::string(file.name) == c.cut) {
                bytes.resize(10);
                folder.write(file.name, bytes);
            }
            members.push_back({file.name, bytes});
        }
        const std::string zipPath = folder.filePath("set.zip");
        writeZip(zipPath, members);

        romset::MemorySource asFolder(folder.path(), romset::MemorySource::Kind::folder);
        romset::MemorySource asArchive(zipPath, romset::MemorySource::Kind::archive);
        for (const ZipMember& member : members) {
            asFolder.add(member.name, member.bytes);
            asArchive.add(member.name, member.bytes);
        }
        EXPECT_EQ(boardLoadFailure(asFolder), boardLoadFailure(folder.path()));
        EXPECT_EQ(boardLoadFailure(asArchive), boardLoadFailure(zipPath.c_str()));
        if (c.missing == nullptr && c.cut == nullptr) EXPECT_EQ(boardLoadFailure(asArchive), "");
        else EXPECT_NE(boardLoadFailure(asArchive), "");
    }
}

}  // namespace
