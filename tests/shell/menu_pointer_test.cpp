// The mouse in the menu, event by event: a click is a press and a release
// over the same item, seen even when both come between two frames.
#include "shell/menu_pointer.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

// Items are 10 pixels high from y = 0; nothing left of x = 0.
std::optional<int> rowOf(PointerPosition at) {
    if (at.x < 0 || at.y < 0) return std::nullopt;
    return static_cast<int>(at.y) / 10;
}

TEST(MenuPointer, APressAndReleaseInOneFrameAreAClick) {
    struct Case {
        const char* what;
        void (*events)(MenuPointer&);
        std::optional<int> clicked;
        std::optional<int> pointed;
    };
    const Case cases[] = {
        {"quick click", [](MenuPointer& p) { p.press(5, 34); p.release(5, 35); }, 3, std::nullopt},
        {"moved onto it, clicked, moved off, all in one frame",
         [](MenuPointer& p) { p.move(5, 14); p.press(5, 14); p.release(5, 15); p.move(-5, 90); }, 1, std::nullopt},
        {"pressed on one item, let go on another", [](MenuPointer& p) { p.press(5, 14); p.release(5, 25); },
         std::nullopt, 2},
        {"pressed outside the items", [](MenuPointer& p) { p.press(-5, 14); p.release(5, 15); }, std::nullopt, 1},
        {"let go without a press seen", [](MenuPointer& p) { p.release(5, 15); }, std::nullopt, std::nullopt},
        {"moved only", [](MenuPointer& p) { p.move(5, 1); p.move(5, 44); }, std::nullopt, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuPointer pointer;
        c.events(pointer);
        const MenuPointer::Frame frame = pointer.takeFrame(rowOf);
        EXPECT_EQ(frame.clicked, c.clicked);
        EXPECT_EQ(frame.pointed, c.pointed);
    }
}

// Two clicks before a frame: the first in this frame, the second waits for
// the next, whose page the first may have changed.
TEST(MenuPointer, EachClickHasAFrameOfItsOwn) {
    MenuPointer pointer;
    pointer.press(5, 14);
    pointer.release(5, 14);
    pointer.press(5, 54);
    pointer.release(5, 54);
    EXPECT_EQ(pointer.takeFrame(rowOf).clicked, 1);
    EXPECT_TRUE(pointer.pending());
    const auto shifted = [](PointerPosition at) { return std::optional<int>(static_cast<int>(at.y) / 20); };
    EXPECT_EQ(pointer.takeFrame(shifted).clicked, 2);
    EXPECT_FALSE(pointer.pending());
    EXPECT_EQ(pointer.takeFrame(rowOf).clicked, std::nullopt);
    EXPECT_EQ(pointer.position(), (PointerPosition{5, 54}));
}

// A press and its release over two frames is a click too; one made while the
// menu was closed is not, once it opens.
TEST(MenuPointer, APressKeptAcrossFramesUntilForgotten) {
    MenuPointer pointer;
    pointer.press(5, 24);
    EXPECT_EQ(pointer.takeFrame(rowOf).clicked, std::nullopt);
    pointer.release(5, 24);
    EXPECT_EQ(pointer.takeFrame(rowOf).clicked, 2);

    pointer.press(5, 24);
    pointer.forget();
    EXPECT_FALSE(pointer.pending());
    EXPECT_EQ(pointer.position(), (PointerPosition{5, 24}));
    pointer.release(5, 24);
    EXPECT_EQ(pointer.takeFrame(rowOf).clicked, std::nullopt);
}

}  // namespace
}  // namespace shell
