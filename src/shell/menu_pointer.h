// The mouse in the menu: its moves, presses and releases kept in the order
// they came, and taken frame by frame as the menu is drawn. A click is a press
// and a release over the same item, however quickly one follows the other:
// both may come between two frames, and then the release is seen after the
// press all the same. A frame takes the events up to the first click only, as
// the click may change the page under the next one; the rest wait for the
// next frame. Positions are the caller's (window) coordinates.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

namespace shell {

struct PointerPosition {
    float x = 0;
    float y = 0;
    bool operator==(const PointerPosition&) const = default;
};

class MenuPointer {
public:
    // Moves, pressed or let go: the left button.
    void move(float x, float y);
    void press(float x, float y);
    void release(float x, float y);
    // The menu is closed: what was pressed before counts no more; the
    // position stays (the pointer is still there).
    void forget();

    // The item under a position, if any (the page as drawn now).
    using ItemAt = std::function<std::optional<int>(PointerPosition)>;
    struct Frame {
        std::optional<int> pointed;  // the pointer moved onto this item
        std::optional<int> clicked;
    };
    Frame takeFrame(const ItemAt& itemAt);
    // Events wait for the next frame.
    bool pending() const { return !events_.empty(); }
    const std::optional<PointerPosition>& position() const { return position_; }

private:
    enum class Kind { Move, Press, Release };
    struct Event {
        Kind kind;
        PointerPosition at;
    };
    // A pointer resting while the program waits must not fill memory with presses.
    static constexpr size_t kMostEvents = 64;

    void add(Kind kind, float x, float y);

    std::deque<Event> events_;
    std::optional<PointerPosition> position_;
    std::optional<int> pressedItem_;
};

}  // namespace shell
