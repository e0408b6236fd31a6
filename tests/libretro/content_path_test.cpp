// Which ROM set a content path names.
#include "libretro/content_path.h"

#include <gtest/gtest.h>

namespace {

// The ending counts in either case, but only on the file itself: in /games/zip/zentomax.5f the
// folder's name does not make it an archive. A bare name gives "." and a file at the root "/",
// never an empty path.
TEST(ContentPath, AZipStandsForItselfAnyOtherFileForItsFolder) {
    const struct {
        const char* path;
        const char* romSet;
    } cases[] = {
        {"/games/sets/demo.zip", "/games/sets/demo.zip"},
        {"/games/sets/DEMO.ZIP", "/games/sets/DEMO.ZIP"},
        {"demo.zip", "demo.zip"},
        {"/games/demo/zentomax.6e", "/games/demo"},
        {"roms/82s126.4a", "roms"},
        {"zentomax.6e", "."},
        {"/zentomax.6e", "/"},
        {"/games/zip/zentomax.5f", "/games/zip"},
    };
    for (const auto& c : cases) EXPECT_EQ(romSetFor(c.path), c.romSet) << c.path;
}

}  // namespace
