// Where the debugger's panels go over an output of a given size. The CPU's
// two panels (the controls, registers and disassembly above the console) make
// a column left of the picture, the board's two (graphics, sprites, palette
// and voices above the memory) one right of it. A column is as wide as the
// room beside the picture, and never narrower than its panels' content
// needs: then it covers the picture's edge. Heights are shared out so every
// panel is whole from 1280 x 720 up; outputs of twice that and more get
// everything at a whole scale, the font included.
#pragma once

#include "platform/sdl/picture_placement.h"

namespace debugger_sdl {

struct PanelArea {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const PanelArea&) const = default;
};

struct DebuggerLayout {
    int scale = 1;          // the whole factor of every size, the font's included
    int graphicsScale = 1;  // the tile and sprite sheets' own whole factor, at `scale` 1
    PanelArea cpu;
    PanelArea console;
    PanelArea board;
    PanelArea memory;

    bool operator==(const DebuggerLayout&) const = default;
};

// The sizes the panels' content is made of, at scale 1: ImGui's default style
// with its 13-pixel font.
namespace panel_metrics {
constexpr float kTitle = 19;          // a window's title bar
constexpr float kPadding = 8;         // inside a window, each side
constexpr float kLine = 17;           // a line of text with the spacing under it
constexpr float kFrame = 23;          // a button, a field or a header with the spacing under it
constexpr float kSheet = 128;         // a tile or sprite sheet at its own size
constexpr float kSheetGap = 8;        // between the two sheets side by side
constexpr float kMinColumn = 352;     // the narrowest the panels' content fits
constexpr float kLayoutWidth = 1280;  // the output everything is laid out for at scale 1
constexpr float kLayoutHeight = 720;
}  // namespace panel_metrics

// The board panel's height with the sheets at `graphicsScale`, at scale 1.
float boardPanelHeight(int graphicsScale);

DebuggerLayout layOutDebugger(int outputWidth, int outputHeight, const platform::PicturePlacement& picture);

}  // namespace debugger_sdl
