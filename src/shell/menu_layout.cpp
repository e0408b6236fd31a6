/*
 * Works out where the menu's parts go from the picture's rectangle, a whole scale and text heights
 * the caller has measured, and finds the item under a point. layOutMenu fixes the title at the
 * top, then the messages and the detail line from the bottom, and the rows get what is left.
 * Drawing and hit testing both go through row(), so a click lands on the row that is seen.
 */
#include "shell/menu_layout.h"

#include <algorithm>
#include <cmath>

namespace shell {

MenuRect MenuLayout::row(int row) const {
    const float top = listTop + static_cast<float>(row) * rowHeight;
    return {panel.left + padding, top, panel.right - padding, top + rowHeight};
}

std::optional<int> MenuLayout::itemAt(float x, float y) const {
    for (int shown = 0; shown < visible; ++shown)
        if (row(shown).contains(x, y)) return first + shown;
    return std::nullopt;
}

MenuLayout layOutMenu(const MenuLayoutNeeds& needs) {
    MenuLayout layout;
    const float scale = static_cast<float>(std::max(needs.scale, 1));
    const float margin = 4 * scale;
    layout.padding = 2 * scale;
    layout.fontSize = MenuLayout::kFontPixels * scale;
    const float padding = layout.padding;
    layout.panel = {needs.picture.left + margin, needs.picture.top + margin, needs.picture.right - margin,
                    needs.picture.bottom - margin};
    const MenuRect& panel = layout.panel;
    const float textLeft = panel.left + padding;
    const float textRight = panel.right - padding;

    layout.title = {textLeft, panel.top + padding, textRight, panel.top + padding + std::ceil(needs.titleHeight)};
    layout.listTop = layout.title.bottom + 2 * padding;
    const int count = std::max(needs.items, 1);
    const float plainRow = layout.fontSize + 2 * padding;

    // From the bottom up: the messages, then the chosen item's line, each
    // with a padding's gap above it; the list gets the rest, but never fewer
    // than its fewest rows for the messages' sake.
    const float bottom = panel.bottom - padding;
    const float detail = needs.detailHeight > 0 ? std::ceil(needs.detailHeight) + padding : 0;
    const float listRoom = plainRow * static_cast<float>(std::min(count, MenuLayout::kFewestRows));
    // At scale 1 a plain row is 13 + 2 * 2 = 17 pixels, so with three or more items 51 are set
    // aside before the messages get any.
    const float messagesRoom = std::max(0.0f, bottom - layout.listTop - listRoom - detail - padding);
    const float messages = std::min(std::ceil(needs.messagesHeight), messagesRoom);
    if (messages > 0) layout.messages = {textLeft, bottom - messages, textRight, bottom};
    const float detailBottom = bottom - (messages > 0 ? messages + padding : 0);
    if (detail > 0) layout.detail = {textLeft, detailBottom - detail + padding, textRight, detailBottom};
    const float listBottom = detailBottom - detail;

    const float available = std::max(0.0f, listBottom - layout.listTop);
    layout.rowHeight = plainRow;
    // Slot rows share the room evenly, between a plain row and 36 * scale: at scale 1, 200 pixels
    // for 4 items give 50, cut to 36.
    if (needs.slotPage)
        layout.rowHeight = std::max(plainRow, std::min(std::floor(available / static_cast<float>(count)), 36 * scale));
    layout.visible = std::clamp(static_cast<int>(available / layout.rowHeight), 1, count);
    // Centres the cursor, then stops at either end: of 20 items with 7 shown, cursor 10 starts at
    // 7, cursor 1 at 0 and cursor 19 at 13.
    layout.first = std::clamp(needs.cursor - layout.visible / 2, 0, count - layout.visible);
    return layout;
}

}  // namespace shell
