// The console's events command: a frame's writes to the sound, sprite and
// video registers and its interrupt, in the order they came, by cycle.
#include "debugger/debug_console.h"
#include "debugger/frame_events.h"
#include "debugger/symbol_table.h"

// Takes "last" and a kind in either order, each at most once: a second one finds last or only
// already set, stays unknown and is refused. Errors are printed here and not thrown.
bool DebugConsole::eventsCommand(const Words& w) {
    bool last = false;
    std::optional<BusEventKind> only;
    for (size_t k = 1; k < w.size(); ++k) {
        bool known = false;
        if (w[k] == "last" && !last) last = known = true;
        for (BusEventKind kind : {BusEventKind::Sound, BusEventKind::Sprite, BusEventKind::Video, BusEventKind::Interrupt})
            if (!only && w[k] == busEventKindName(kind)) {
                only = kind;
                known = true;
            }
        if (!known) {
            out_ << "error: events takes last and one of sound, sprite, video, interrupt, not " << w[k] << "\n";
            return false;
        }
    }
    const FrameEvents& events = debugger_.events();
    const FrameEventList* list = last ? events.lastWhole() : events.current();
    // Either list can be missing, so this must come before the first use of list.
    if (list == nullptr) {
        out_ << (last ? "no whole frame seen yet\n" : "no frame under way\n");
        return false;
    }
    // Indexed by the kind's number: the line below relies on Sound, Sprite, Video and Interrupt
    // being 0 to 3. The totals cover the whole list, even when a kind was asked for.
    size_t counts[4] = {};
    for (const BusEvent& e : list->events) ++counts[static_cast<int>(e.kind)];
    out_ << "frame " << list->frame;
    if (!list->whole) out_ << " so far (to cycle " << debugger_.cycleInFrame() << ")";
    out_ << ": " << list->events.size() << " event(s), " << counts[0] << " sound, " << counts[1] << " sprite, "
         << counts[2] << " video, " << counts[3] << " interrupt";
    if (list->dropped != 0) out_ << " (and " << list->dropped << " more not kept)";
    out_ << "\n";
    for (const BusEvent& e : list->events) {
        // The kind limits just the lines shown, which keep the list's order.
        if (only && e.kind != *only) continue;
        out_ << "  " << busEventText(e);
        if (const auto name = symbols_.describe(e.pc)) out_ << "  <" << *name << ">";
        out_ << "\n";
    }
    return false;
}
