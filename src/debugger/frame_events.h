// What each frame did on the bus that shows on the screen or in the sound:
// the CPU's writes to the sound registers, the sprite registers and video
// memory, and the frame interrupt (armed, its vector set, taken or refused at
// the frame's end), each placed by the cycle within the frame its instruction
// began at, with that instruction's address. Kept while a debugger is
// attached, for the frame under way and the ones just before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

enum class BusEventKind : uint8_t { Sound, Sprite, Video, Interrupt };

enum class BusEventAction : uint8_t {
    MemoryWrite,
    PortWrite,         // the interrupt's vector, on port 0
    InterruptTaken,    // at the frame's end: the CPU went to the handler at `address`
    InterruptRefused,  // at the frame's end: the CPU did not take it (disabled, or busy)
};

struct BusEvent {
    BusEventKind kind;
    BusEventAction action;
    uint16_t address;  // the address or port written; the handler's for a taken interrupt
    uint8_t value;
    uint16_t pc;       // the instruction that wrote (a taken or refused interrupt: PC when it came)
    int32_t cycle;     // within the frame, 0 to its length
};

struct FrameEventList {
    int64_t frame = 0;
    bool whole = false;      // the frame has ended, its interrupt told
    size_t dropped = 0;      // events past the most a frame keeps
    std::vector<BusEvent> events;  // in the order they happened
};

// The kind of a memory write to `address`, or none for an address that is
// not one of those followed.
std::optional<BusEventKind> busEventKindOf(uint16_t address);
const char* busEventKindName(BusEventKind kind);
// One event as a line of text, e.g. "cycle  1234  pc 0123  sound      5055 = 0F".
std::string busEventText(const BusEvent& event);
// What it did, e.g. "5055 = 0F", "port 00 = 3C", "taken, to 0038".
std::string busEventWhat(const BusEvent& event);

class FrameEvents {
public:
    static constexpr size_t kMostPerFrame = 65536;
    static constexpr size_t kFramesKept = 4;

    // A new frame starts; the one before it is whole from here.
    void frameStarts(int64_t frame);
    // The frame under way is the one `frame`, from its start again (going
    // back to it): its events so far and those of every later frame go.
    void restartFrame(int64_t frame);
    void add(const BusEvent& event);
    // The frame interrupt at the end of the frame under way, once the CPU has
    // taken it or not.
    void interruptAtEnd(bool taken, uint16_t handler, uint16_t pc, int32_t cycle);
    void clear() { frames_.clear(); }

    // The frame under way, its events so far (none before the first frame).
    const FrameEventList* current() const { return frames_.empty() ? nullptr : &frames_.back(); }
    // The last whole frame, when one is kept.
    const FrameEventList* lastWhole() const;
    // Frame `frame`'s, when it is still kept.
    const FrameEventList* frameNumbered(int64_t frame) const;

private:
    std::deque<FrameEventList> frames_;
};
