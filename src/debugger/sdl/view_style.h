// What the F9 view's panels share: the colours of the listing's lines and
// numbers in hexadecimal as the console writes them.
#pragma once

#include <imgui.h>

#include <cstdio>
#include <string>

namespace debugger_sdl {

inline const ImVec4 kPcColour(1.0f, 0.88f, 0.38f, 1.0f);
inline const ImVec4 kBreakColour(1.0f, 0.35f, 0.35f, 1.0f);
inline const ImVec4 kLabelColour(0.55f, 0.8f, 1.0f, 1.0f);
inline const ImVec4 kShownColour(0.4f, 1.0f, 0.9f, 1.0f);  // the line an event took the listing to

inline std::string hex(unsigned value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

}  // namespace debugger_sdl
