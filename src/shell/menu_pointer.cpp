#include "shell/menu_pointer.h"

namespace shell {

void MenuPointer::add(Kind kind, float x, float y) {
    // Moves in a row are one move: only where the last one ended counts.
    if (kind == Kind::Move && !events_.empty() && events_.back().kind == Kind::Move) {
        events_.back().at = {x, y};
        return;
    }
    if (events_.size() >= kMostEvents) return;
    events_.push_back({kind, {x, y}});
}

void MenuPointer::move(float x, float y) { add(Kind::Move, x, y); }
void MenuPointer::press(float x, float y) { add(Kind::Press, x, y); }
void MenuPointer::release(float x, float y) { add(Kind::Release, x, y); }

void MenuPointer::forget() {
    for (const Event& event : events_) position_ = event.at;
    events_.clear();
    pressedItem_.reset();
}

MenuPointer::Frame MenuPointer::takeFrame(const ItemAt& itemAt) {
    Frame frame;
    bool moved = false;
    while (!events_.empty() && !frame.clicked) {
        const Event event = events_.front();
        events_.pop_front();
        position_ = event.at;
        switch (event.kind) {
            case Kind::Move:
                moved = true;
                break;
            case Kind::Press:
                moved = true;
                pressedItem_ = itemAt(event.at);
                break;
            case Kind::Release: {
                const std::optional<int> item = itemAt(event.at);
                if (item && item == pressedItem_) frame.clicked = item;
                pressedItem_.reset();
                break;
            }
        }
    }
    // The pointer chooses only when it moves: resting over a row, it would
    // otherwise take back every choice the keys make.
    if (moved && !frame.clicked && position_) frame.pointed = itemAt(*position_);
    return frame;
}

}  // namespace shell
