/*
 * Sorts bus writes into kinds, formats events as text and keeps them in one list per frame.
 * frameStarts opens a list at the back of frames_, add and interruptAtEnd append to that last
 * list, and the next frameStarts marks it whole. The frame's interrupt must therefore be recorded
 * before the next frame starts, or it lands in the wrong list.
 */
#include "debugger/frame_events.h"

#include <cstdio>

std::optional<BusEventKind> busEventKindOf(uint16_t address) {
    // Video memory and its mirror.
    if ((address >= 0x4000 && address <= 0x47FF) || (address >= 0xC000 && address <= 0xC7FF))
        return BusEventKind::Video;
    // The sprites' codes and colours, and their coordinates.
    if ((address >= 0x4FF0 && address <= 0x4FFF) || (address >= 0x5060 && address <= 0x506F))
        return BusEventKind::Sprite;
    // The voices' registers and the sound enable.
    if ((address >= 0x5040 && address <= 0x505F) || address == 0x5001) return BusEventKind::Sound;
    if (address == 0x5000) return BusEventKind::Interrupt;  // arms the frame interrupt
    return std::nullopt;
}

const char* busEventKindName(BusEventKind kind) {
    switch (kind) {
        case BusEventKind::Sound: return "sound";
        case BusEventKind::Sprite: return "sprite";
        case BusEventKind::Video: return "video";
        case BusEventKind::Interrupt: return "interrupt";
    }
    return "?";
}

std::string busEventWhat(const BusEvent& event) {
    char what[48];
    switch (event.action) {
        case BusEventAction::MemoryWrite:
            std::snprintf(what, sizeof what, "%04X = %02X", event.address, event.value);
            break;
        case BusEventAction::PortWrite:
            std::snprintf(what, sizeof what, "port %02X = %02X", event.address, event.value);
            break;
        case BusEventAction::InterruptTaken:
            std::snprintf(what, sizeof what, "taken, to %04X", event.address);
            break;
        case BusEventAction::InterruptRefused:
            std::snprintf(what, sizeof what, "refused");
            break;
    }
    return what;
}

std::string busEventText(const BusEvent& event) {
    char line[96];
    // The kind is padded to 9, the length of "interrupt", so that what follows lines up.
    std::snprintf(line, sizeof line, "cycle %5d  pc %04X  %-9s  %s", static_cast<int>(event.cycle), event.pc,
                  busEventKindName(event.kind), busEventWhat(event).c_str());
    return line;
}

void FrameEvents::frameStarts(int64_t frame) {
    if (!frames_.empty()) frames_.back().whole = true;
    if (frames_.size() == kFramesKept) frames_.pop_front();
    frames_.push_back({frame, false, 0, {}});
}

// Relies on frame numbers rising towards the back: with 7, 8, 9 and 10 kept, going back to 9 pops
// 10 and 9, leaves 7 and 8 with their events and opens an empty 9.
void FrameEvents::restartFrame(int64_t frame) {
    while (!frames_.empty() && frames_.back().frame >= frame) frames_.pop_back();
    frames_.push_back({frame, false, 0, {}});
}

void FrameEvents::add(const BusEvent& event) {
    if (frames_.empty()) return;
    FrameEventList& list = frames_.back();
    // The first 65536 events stay; later ones are only counted, which bounds the list's memory.
    if (list.events.size() < kMostPerFrame) list.events.push_back(event);
    else ++list.dropped;
}

void FrameEvents::interruptAtEnd(bool taken, uint16_t handler, uint16_t pc, int32_t cycle) {
    add({BusEventKind::Interrupt, taken ? BusEventAction::InterruptTaken : BusEventAction::InterruptRefused,
         taken ? handler : uint16_t{0}, 0, pc, cycle});
}

// Searching from the newest passes over the frame under way, whose flag is not set yet. The
// pointer leads into frames_ and lasts only until that frame is dropped.
const FrameEventList* FrameEvents::lastWhole() const {
    for (auto at = frames_.rbegin(); at != frames_.rend(); ++at)
        if (at->whole) return &*at;
    return nullptr;
}

const FrameEventList* FrameEvents::frameNumbered(int64_t frame) const {
    for (const FrameEventList& list : frames_)
        if (list.frame == frame) return &list;
    return nullptr;
}
