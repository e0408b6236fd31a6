// Where the menu's parts go over the picture, apart from drawing them: a
// panel inside the picture with the page's title at its top, the line about
// the chosen item and the on-screen messages at its bottom, and the items in
// between, as many rows as fit around the chosen one. Each part has its own
// place, so nothing is ever drawn over another at any scale. Sizes are output
// pixels; text heights are measured by the caller with its font.
#pragma once

#include <optional>

namespace shell {

struct MenuRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    float height() const { return bottom - top; }
    bool empty() const { return bottom <= top || right <= left; }
    bool contains(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Sharing more than an edge.
    bool overlaps(const MenuRect& other) const {
        return !empty() && !other.empty() && left < other.right && other.left < right && top < other.bottom &&
               other.top < bottom;
    }
};

struct MenuLayoutNeeds {
    MenuRect picture;
    int scale = 1;              // the picture's whole factor, at least 1
    float titleHeight = 0;      // the title's text, wrapped
    float detailHeight = 0;     // the chosen item's line, wrapped; 0: none
    float messagesHeight = 0;   // the messages with their own margins; 0: none up
    int items = 1;
    int cursor = 0;
    bool slotPage = false;      // rows with room for a thumbnail
};

struct MenuLayout {
    static constexpr float kFontPixels = 13.0f;  // ImGui's bitmap font, at whole multiples
    // The list keeps at least this many rows; messages that need more room
    // than is left show only their newest.
    static constexpr int kFewestRows = 3;

    float fontSize = kFontPixels;
    float padding = 2;
    MenuRect panel;
    MenuRect title;
    MenuRect detail;    // empty when there is none
    MenuRect messages;  // empty when none are up
    float listTop = 0;
    float rowHeight = 0;
    int first = 0;      // the first item shown
    int visible = 0;    // how many are shown

    // The row of item `first + row`, chosen-bar and all.
    MenuRect row(int row) const;
    // The item under a point, if one is shown there.
    std::optional<int> itemAt(float x, float y) const;
};

MenuLayout layOutMenu(const MenuLayoutNeeds& needs);

}  // namespace shell
