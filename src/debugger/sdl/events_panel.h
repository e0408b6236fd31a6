// The debugger's view of what the frames did on the bus: the last whole
// frame and the one under way as two strips of the frame's cycles, each
// event a tick in its kind's lane and colour (the point the CPU is at marked
// on the second), the event under the pointer told in full, and the list of
// one of the two frames under them. A click on a tick or a line tells the
// address of the instruction that made it, for the listing to go to.
#pragma once

#include <cstdint>
#include <optional>

class FrameEvents;
class SymbolTable;
struct FrameEventList;

namespace debugger_sdl {

class EventsPanel {
public:
    // Drawn into the current ImGui window; `cycleNow` is where the CPU is in
    // the frame under way. A click sets *goTo.
    void draw(const FrameEvents& events, int32_t cycleNow, const SymbolTable& symbols,
              std::optional<uint16_t>* goTo);

private:
    void drawStrip(const char* label, const FrameEventList* list, std::optional<int32_t> cycleNow,
                   const SymbolTable& symbols, std::optional<uint16_t>* goTo);

    bool listLast_ = true;  // the list shows the last whole frame, else the one under way
};

}  // namespace debugger_sdl
