// The debugger's panels on the outputs players have, full screen (the picture
// at its largest whole scale in the middle) and in a small window.
#include "debugger/sdl/debugger_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace debugger_sdl {
namespace {

using namespace panel_metrics;

platform::PicturePlacement fullScreenPicture(int width, int height) {
    return platform::placePicture(width, height, 224, 296);
}

bool inside(const PanelArea& area, int width, int height) {
    return area.x >= 0 && area.y >= 0 && area.width > 0 && area.height > 0 && area.x + area.width <= width &&
           area.y + area.height <= height;
}

bool overlap(const PanelArea& a, const PanelArea& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool covers(const PanelArea& area, const platform::PicturePlacement& picture) {
    return area.x < picture.x + picture.width && picture.x < area.x + area.width &&
           area.y < picture.y + picture.height &&
           picture.y < area.y + area.height;
}

void expectWholeAndApart(const DebuggerLayout& layout, int width, int height) {
    const std::vector<std::pair<std::string, PanelArea>> panels = {
        {"cpu", layout.cpu}, {"console", layout.console}, {"board", layout.board}, {"memory", layout.memory}};
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_TRUE(inside(panels[i].second, width, height)) << panels[i].first;
        for (size_t j = i + 1; j < panels.size(); ++j)
            EXPECT_FALSE(overlap(panels[i].second, panels[j].second)) << panels[i].first << " and " << panels[j].first;
    }
}

TEST(DebuggerLayout, FullScreenFrom1280x720UpEveryPanelHasRoomForItsContent) {
    struct Case {
        int width, height;
        int scale;          // of the whole view
        bool besidePicture;  // the room beside the picture is wide enough for the panels
    };
    const Case cases[] = {
        {1280, 720, 1, true},  {1366, 768, 1, true},  {1280, 960, 1, false}, {1280, 1024, 1, false},
        {1600, 1200, 1, true}, {1920, 1080, 1, true}, {2560, 1440, 2, true}, {3840, 2160, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const platform::PicturePlacement picture = fullScreenPicture(c.width, c.height);
        const DebuggerLayout layout = layOutDebugger(c.width, c.height, picture);
        EXPECT_EQ(layout.scale, c.scale);
        expectWholeAndApart(layout, c.width, c.height);
        const auto s = static_cast<float>(layout.scale);
        // The CPU's column on the left edge, the board's on the right, each one panel above the other.
        EXPECT_EQ(layout.cpu.x, 0);
        EXPECT_EQ(layout.board.x + layout.board.width, c.width);
        EXPECT_EQ(layout.console.y, layout.cpu.y + layout.cpu.height);
        EXPECT_EQ(layout.memory.y, layout.board.y + layout.board.height);
        EXPECT_GE(layout.cpu.width, kMinColumn * s);
        EXPECT_GE(layout.board.width, kMinColumn * s);
        // The board panel whole, voices and all; four rows of memory at least,
        // ten lines of the console's answers and twelve of disassembly.
        EXPECT_GE(layout.board.height, boardPanelHeight(layout.graphicsScale) * s);
        EXPECT_GE(layout.memory.height, (kTitle + 2 * kPadding + kFrame + 4 * 15) * s);
        EXPECT_GE(layout.console.height, (kTitle + 2 * kPadding + kFrame + 10 * kLine) * s);
        EXPECT_GE(layout.cpu.height,
                  (kTitle + 2 * kPadding + 2 * kLine + kFrame + 4 * kLine + kFrame + 12 * kLine) * s);
        // The sheets no wider than their panel.
        EXPECT_LE((2 * kSheet * static_cast<float>(layout.graphicsScale) + kSheetGap + 2 * kPadding) * s,
                  layout.board.width);
        for (const PanelArea& area : {layout.cpu, layout.console, layout.board, layout.memory})
            EXPECT_EQ(covers(area, picture), !c.besidePicture);
    }
}

TEST(DebuggerLayout, SheetsGrowWithTheRoom) {
    EXPECT_EQ(layOutDebugger(1280, 720, fullScreenPicture(1280, 720)).graphicsScale, 1);
    EXPECT_EQ(layOutDebugger(1920, 1080, fullScreenPicture(1920, 1080)).graphicsScale, 2);
    // Wide but low: the memory panel keeps its rows.
    EXPECT_EQ(layOutDebugger(2400, 720, fullScreenPicture(2400, 720)).graphicsScale, 1);
}

TEST(DebuggerLayout, SmallWindowsShareTheirWidthOverThePicture) {
    // The default window at 3x, one at 1x, and one that is no picture at all.
    const platform::PicturePlacement none{};
    for (const auto& [width, height, picture] :
         {std::tuple{672, 888, fullScreenPicture(672, 888)}, std::tuple{224, 296, fullScreenPicture(224, 296)},
          std::tuple{800, 600, none}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const DebuggerLayout layout = layOutDebugger(width, height, picture);
        EXPECT_EQ(layout.scale, 1);
        expectWholeAndApart(layout, width, height);
        EXPECT_LE(layout.cpu.width, width / 2.0f);
    }
}

}  // namespace
}  // namespace debugger_sdl
