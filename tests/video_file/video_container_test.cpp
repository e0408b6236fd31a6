/*
 * Runs a table of file names through videoContainerFor, checking the muxer picked or the refusal,
 * then checks the wording of the refusal message.
 */
#include <gtest/gtest.h>

#include <string>

#include "video_file/video_container.h"

namespace {

using video_file::videoContainerFor;

TEST(VideoContainerTest, TheExtensionChoosesContainerAndEncoders) {
    struct Case {
        const char* path;
        const char* muxer;  // nullptr: refused
    };
    // Case does not matter and just the last extension counts, so run.mp4.txt is refused; a name
    // with nothing before its dot is refused too.
    const Case cases[] = {
        {"run.mp4", "mp4"},        {"dir/RUN.MP4", "mp4"}, {"run.webm", "webm"},  {"run.WebM", "webm"},
        {"a.b.mkv", "matroska"},   {"run.avi", nullptr},   {"run.mp4.txt", nullptr}, {"run", nullptr},
        {".mp4", nullptr},         {"dir/.mkv", nullptr},  {"runmp4", nullptr},   {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto container = videoContainerFor(c.path);
        if (c.muxer == nullptr) {
            EXPECT_FALSE(container) << c.path;
        } else {
            // Stops here on an empty result, since the next line dereferences it.
            ASSERT_TRUE(container) << c.path;
            EXPECT_STREQ(container->muxer, c.muxer) << c.path;
        }
    }
    EXPECT_EQ(video_file::unknownContainerMessage("x.avi"), "x.avi: a video file's name ends in .mp4, .webm or .mkv");
}

}  // namespace
