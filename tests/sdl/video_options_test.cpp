// The video options as pure functions: where the picture goes with and
// without the frame-rate line, which output rows the scanline filter darkens,
// and which displays are waited for with the frame clock still keeping 60
// frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/frame_clock.h"
#include "platform/headless/headless_counter.h"
#include "platform/sdl/scanline_filter.h"
#include "platform/sdl/sdl_screen_presenter.h"
#include "platform/sdl/vsync_pacing.h"

namespace platform {
namespace {

// Worked out by hand: the playfield alone is 224 x 288, the picture with the
// frame-rate line 224 x 296.
TEST(ShownPicturePlacement, PlayfieldAloneOrWithTheFrameRateLine) {
    struct Case {
        int width, height;
        bool frameRateLine, fullScreen;
        int scale;                  // asked for
        PicturePlacement expected;  // x, y, width, height, scale
    };
    const Case cases[] = {
        {1920, 1080, true, true, 0, {624, 96, 672, 888, 3}},
        {1920, 1080, false, true, 0, {624, 108, 672, 864, 3}},
        {1920, 1080, false, true, 2, {624, 108, 672, 864, 3}},    // full screen takes the largest
        {1920, 1080, false, false, 2, {736, 252, 448, 576, 2}},   // a window the scale asked for
        {1000, 700, false, false, 0, {276, 62, 448, 576, 2}},
        {224, 288, false, false, 0, {0, 0, 224, 288, 1}},         // the playfield exactly once ...
        {224, 288, true, false, 0, {3, 0, 217, 288, 0}},          // ... where the whole picture must shrink
        {1152, 1152, false, true, 0, {128, 0, 224 * 4, 288 * 4, 4}}, // 4x fits only without the line
        {1152, 1152, true, true, 0, {240, 132, 224 * 3, 296 * 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.frameRateLine ? " with" : " without")
                                        << " the line, " << (c.fullScreen ? "full screen" : "window") << " scale "
                                        << c.scale);
        SdlSettings video;
        video.showFrameRateLine = c.frameRateLine;
        video.scale = c.scale;
        const PicturePlacement p = placeShownPicture(c.width, c.height, video, c.fullScreen);
        EXPECT_EQ(p, c.expected) << p.x << "," << p.y << " " << p.width << "x" << p.height << " at " << p.scale;
    }
}

TEST(ScanlineFilter, EveryOtherRowOfEachEmulatedLineAtTwoAndMore) {
    struct Case {
        PicturePlacement picture;
        std::vector<int> darkRows;  // output rows, worked out by hand
    };
    const Case cases[] = {
        {{10, 20, 6, 3, 1}, {}},                      // 1x: nothing
        {{10, 20, 5, 7, 0}, {}},                      // shrunk: no whole scale
        {{10, 20, 6, 6, 2}, {21, 23, 25}},            // 2x: the second row of each line
        {{10, 20, 9, 9, 3}, {21, 24, 27}},            // 3x: the middle row of each line
        {{0, 0, 4, 8, 4}, {1, 3, 5, 7}},              // 4x: rows 1 and 3 of each line
        {{0, 5, 5, 10, 5}, {6, 8, 11, 13}},           // 5x: rows 1 and 3 of each line, 4 stays bright
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.picture.scale);
        const std::vector<SDL_Rect> rows = scanlineRows(c.picture);
        ASSERT_EQ(rows.size(), c.darkRows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].y, c.darkRows[i]);
            EXPECT_EQ(rows[i].h, 1);
            // Across the whole picture and no further.
            EXPECT_EQ(rows[i].x, c.picture.x);
            EXPECT_EQ(rows[i].w, c.picture.width);
        }
    }
    // At every scale the first row of a line is bright: the picture's own rows stay as they are.
    for (int scale = 2; scale <= 16; ++scale) {
        for (int line = 0; line < 3; ++line) EXPECT_FALSE(scanlineDarkened(line * scale, scale)) << scale;
    }
}

// The display a frame is presented to, waited for in step with its refresh:
// the frame clock's own counter moves on to the next refresh. 0 Hz: not
// waited for, as without vsync.
struct VsyncRun {
    double refreshHz;
    int64_t workTicks = 2000;  // the emulation and drawing before the present: 2 ms

    // Runs `frames` frames; gives the counter ticks they took, and every
    // frame-rate readout published.
    int64_t run(int frames, std::vector<int32_t>* readouts) {
        HeadlessCounter counter;  // 1 000 000 ticks a second
        counter.setAutoAdvance(1);
        FrameClock clock(counter);
        clock.start();
        const double period = refreshHz > 0 ? static_cast<double>(counter.frequency()) / refreshHz : 0;
        const double phase = period / 3;  // the display's refreshes owe nothing to the clock's start
        int32_t readout = 0;
        const int64_t start = counter.value();
        for (int frame = 0; frame < frames; ++frame) {
            counter.advance(workTicks);
            if (refreshHz > 0) {
                const double refreshes = std::ceil((static_cast<double>(counter.value()) - phase) / period);
                counter.set(static_cast<int64_t>(std::ceil(refreshes * period + phase)));
            }
            clock.wait();
            clock.count(readout);
            if (clock.frameCount == 0) readouts->push_back(readout);  // a second's count was just published
        }
        return counter.value() - start;
    }
};

// Ten seconds of frames take as long, to within one frame, and the readout
// shows the same rates as without waiting for the display.
TEST(VsyncPacing, DisplaysAtSixtyHertzAndMoreKeepTheFrameClocksPace) {
    std::vector<int32_t> unsynced;
    const int64_t unsyncedTicks = VsyncRun{0}.run(600, &unsynced);
    ASSERT_EQ(unsynced.size(), 9u);
    for (double refresh : {60.0, 75.0, 120.0, 144.0, 240.0}) {
        SCOPED_TRACE(testing::Message() << refresh << " Hz");
        EXPECT_TRUE(vsyncKeepsPace(static_cast<int>(refresh)));
        std::vector<int32_t> readouts;
        const int64_t ticks = VsyncRun{refresh}.run(600, &readouts);
        EXPECT_NEAR(static_cast<double>(ticks), static_cast<double>(unsyncedTicks), 1e6 / 60);
        EXPECT_EQ(readouts, unsynced);
    }
}

TEST(VsyncPacing, SlowerDisplaysAreNotWaitedFor) {
    // What waiting for a 50 Hz display would do: every frame held to its refresh.
    std::vector<int32_t> readouts;
    const int64_t ticks = VsyncRun{50.0}.run(600, &readouts);
    EXPECT_GT(ticks, static_cast<int64_t>(11.9e6));  // 600 frames at 50 a second
    EXPECT_EQ(readouts.front(), 51);
    for (int refresh : {50, 30, 58}) EXPECT_FALSE(vsyncKeepsPace(refresh)) << refresh;
    // 59.94 Hz, which SDL may give as 59, and a display SDL cannot tell (0) are.
    for (int refresh : {59, 0}) EXPECT_TRUE(vsyncKeepsPace(refresh)) << refresh;
}

}  // namespace
}  // namespace platform
