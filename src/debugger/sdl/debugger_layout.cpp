#include "debugger/sdl/debugger_layout.h"

#include <algorithm>

namespace debugger_sdl {

using namespace panel_metrics;

namespace {

// The memory panel with its address field and four rows.
constexpr float kMemoryAtLeast = kTitle + 2 * kPadding + kFrame + 4 * 15;
// The CPU column's share above the console.
constexpr float kCpuShare = 0.62f;

PanelArea scaled(PanelArea area, int scale) {
    const auto s = static_cast<float>(scale);
    return PanelArea{area.x * s, area.y * s, area.width * s, area.height * s};
}

}  // namespace

float boardPanelHeight(int graphicsScale) {
    const float sheets = kFrame + kFrame + kSheet * static_cast<float>(graphicsScale) + 4;
    const float spriteRegisters = kFrame + 5 * kLine;
    const float palette = kFrame + 15 + 4 * 11 + 4;
    const float voices = kFrame + kLine + 3 * 36;
    const float tabs = kFrame;  // the board's tab, the events' and the profile's
    return kTitle + 2 * kPadding + tabs + sheets + spriteRegisters + palette + voices;
}

DebuggerLayout layOutDebugger(int outputWidth, int outputHeight, const platform::PicturePlacement& picture) {
    DebuggerLayout layout;
    if (outputWidth <= 0 || outputHeight <= 0) return layout;
    layout.scale = std::max(1, std::min(static_cast<int>(outputWidth / kLayoutWidth),
                                        static_cast<int>(outputHeight / kLayoutHeight)));
    const auto s = static_cast<float>(layout.scale);
    const float width = static_cast<float>(outputWidth) / s;
    const float height = static_cast<float>(outputHeight) / s;

    // The narrower room beside the picture decides both columns, so they stay alike.
    const float leftRoom = static_cast<float>(picture.x) / s;
    const float rightRoom = static_cast<float>(outputWidth - picture.x - picture.width) / s;
    const float room = picture.width > 0 ? std::min(leftRoom, rightRoom) : 0;
    const float column = std::min(std::max(room, kMinColumn), width / 2);

    const float cpuHeight = std::max(height * kCpuShare, 0.0f);
    layout.cpu = {0, 0, column, cpuHeight};
    layout.console = {0, cpuHeight, column, height - cpuHeight};

    // The sheets as large as the column's width and the memory panel's rows allow.
    while (2 * kSheet * static_cast<float>(layout.graphicsScale + 1) + kSheetGap + 2 * kPadding <= column &&
           boardPanelHeight(layout.graphicsScale + 1) + kMemoryAtLeast <= height)
        ++layout.graphicsScale;
    const float memoryAtLeast = std::min(kMemoryAtLeast, height * 0.4f);
    const float boardHeight = std::min(boardPanelHeight(layout.graphicsScale), height - memoryAtLeast);
    layout.board = {width - column, 0, column, boardHeight};
    layout.memory = {width - column, boardHeight, column, height - boardHeight};

    layout.cpu = scaled(layout.cpu, layout.scale);
    layout.console = scaled(layout.console, layout.scale);
    layout.board = scaled(layout.board, layout.scale);
    layout.memory = scaled(layout.memory, layout.scale);
    return layout;
}

}  // namespace debugger_sdl
