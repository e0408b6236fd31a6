// The menu's parts over the picture: each in its own place inside the panel,
// at 1x, 2x and full-screen scales, whatever the page and whatever messages
// are up.
#include "shell/menu_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

std::string describe(const MenuRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Shared edges count as inside, so a part may fill the whole exactly.
bool inside(const MenuRect& part, const MenuRect& whole) {
    return part.left >= whole.left && part.right <= whole.right && part.top >= whole.top && part.bottom <= whole.bottom;
}

TEST(MenuLayout, TitleRowsLineAndMessagesNeverOverlap) {
    struct Page {
        const char* what;
        int items;
        bool slotPage;
        int detailLines;
    };
    // The detail line count is what the page asks for under its list; with 0 the detail's place is
    // not checked.
    const Page pages[] = {{"main", 8, false, 0}, {"sound", 3, false, 0}, {"slots", 11, true, 2}, {"keys", 23, false, 2}};
    const int messageLines[] = {0, 1, 3, 12, 40};  // 40: more than there is room for
    for (int scale : {1, 2, 3, 6}) {
        const float unit = static_cast<float>(scale);
        // The picture does not start at the origin, so a layout that forgot its left or top would
        // put parts outside it. At 2x it runs from (10, 20) to (458, 612).
        const MenuRect picture{10, 20, 10 + 224 * unit, 20 + 296 * unit};
        for (const Page& page : pages) {
            for (int lines : messageLines) {
                // First, middle and last item: 0, 4 and 7 on the main page. The last one makes a
                // long list scroll as far as it goes.
                for (int cursor : {0, page.items / 2, page.items - 1}) {
                    SCOPED_TRACE(std::string(page.what) + " at " + std::to_string(scale) + "x, " +
                                 std::to_string(lines) + " message lines, cursor " + std::to_string(cursor));
                    MenuLayoutNeeds needs;
                    needs.picture = picture;
                    needs.scale = scale;
                    needs.titleHeight = 13 * unit;
                    needs.detailHeight = 13 * unit * static_cast<float>(page.detailLines);
                    // Each line takes 17 units and a gap of 1, and the block 4 more: three lines
                    // at 2x ask for 36 * 3 + 8 = 116 pixels. Without messages the height is 0, not
                    // the bare 4 units.
                    needs.messagesHeight = lines == 0 ? 0 : (17 * unit + unit) * static_cast<float>(lines) + 4 * unit;
                    needs.items = page.items;
                    needs.cursor = cursor;
                    needs.slotPage = page.slotPage;
                    const MenuLayout layout = layOutMenu(needs);

                    std::vector<MenuRect> parts = {layout.title};
                    if (page.detailLines > 0) {
                        // The detail must get all the height it asks for. The messages below may
                        // get less: 40 lines at 1x ask for 724 pixels in a picture 296 high.
                        EXPECT_GE(layout.detail.height(), needs.detailHeight);
                        parts.push_back(layout.detail);
                    }
                    if (lines > 0) {
                        EXPECT_FALSE(layout.messages.empty()) << "the messages have no place";
                        EXPECT_LE(layout.messages.height(), needs.messagesHeight + 1);
                        parts.push_back(layout.messages);
                    }
                    // The min lets a page with fewer items than kFewestRows pass by showing all it
                    // has.
                    EXPECT_GE(layout.visible, std::min(page.items, MenuLayout::kFewestRows));
                    EXPECT_LE(layout.visible, page.items);
                    EXPECT_LE(layout.first, cursor);
                    EXPECT_LT(cursor, layout.first + layout.visible) << "the chosen item is not shown";
                    for (int row = 0; row < layout.visible; ++row) parts.push_back(layout.row(row));
                    // Starting b after a checks each pair once and never a part against itself.
                    // Only parts that were asked for are in the list.
                    for (size_t a = 0; a < parts.size(); ++a) {
                        EXPECT_TRUE(inside(parts[a], layout.panel)) << describe(parts[a]);
                        for (size_t b = a + 1; b < parts.size(); ++b)
                            EXPECT_FALSE(parts[a].overlaps(parts[b])) << describe(parts[a]) << " " << describe(parts[b]);
                    }
                    EXPECT_TRUE(inside(layout.panel, picture));
                }
            }
        }
    }
}

// The rows a pointer finds are the rows drawn; the title, the line under the
// list and the messages are no item.
TEST(MenuLayout, ThePointerFindsTheItemDrawnUnderIt) {
    MenuLayoutNeeds needs;
    needs.picture = {0, 0, 448, 592};
    needs.scale = 2;
    needs.titleHeight = 26;
    needs.detailHeight = 26;
    needs.messagesHeight = 60;
    needs.items = 23;
    needs.cursor = 20;
    const MenuLayout layout = layOutMenu(needs);
    // With the list scrolled, row and item numbers differ, so the loop below can tell whether
    // itemAt adds layout.first.
    ASSERT_GT(layout.first, 0) << "a long page shows the rows around the chosen one";
    for (int row = 0; row < layout.visible; ++row) {
        const MenuRect place = layout.row(row);
        EXPECT_EQ(layout.itemAt(place.left + 1, place.top), layout.first + row);
        // The last pixel row still belongs to the item; bottom itself is already outside.
        EXPECT_EQ(layout.itemAt(place.right - 1, place.bottom - 1), layout.first + row);
    }
    for (const MenuRect& part : {layout.title, layout.detail, layout.messages})
        EXPECT_EQ(layout.itemAt(part.left + 1, part.top + 1), std::nullopt) << describe(part);
    // Level with the first row but one pixel left of the panel: the height alone must not be
    // enough to find an item.
    EXPECT_EQ(layout.itemAt(layout.panel.left - 1, layout.listTop + 1), std::nullopt);
}

}  // namespace
}  // namespace shell
