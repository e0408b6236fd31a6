/*
 * Captures the bytes of an instruction the CPU did not recognise and hands that record to one
 * process-wide listener or, while none is set, prints it to stderr.
 */
#include "board/program_stop.h"

#include <cstdio>
#include <utility>

namespace {

ProgramStopListener& listener() {
    static ProgramStopListener current;
    return current;
}

}  // namespace

ProgramStop programStopAt(const uint8_t* memory, uint16_t address) {
    ProgramStop stop;
    stop.address = address;
    auto at = [&](int offset) { return memory[static_cast<uint16_t>(address + offset)]; };
    const bool indexBit = (at(0) == 0xDD || at(0) == 0xFD) && at(1) == 0xCB;
    stop.length = indexBit ? 4 : 2;
    for (int i = 0; i < stop.length; ++i) stop.bytes[i] = at(i);
    return stop;
}

std::string describeProgramStop(const ProgramStop& stop) {
    // The longest text is 61 characters plus 3 for each of four bytes, 73 in all, so it fits with
    // its terminator.
    char text[80];
    int used = std::snprintf(text, sizeof text, "the program stopped at 0x%04X on an unrecognised instruction:",
                             stop.address);
    for (int i = 0; i < stop.length; ++i)
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), " %02X", stop.bytes[i]);
    return text;
}

void setProgramStopListener(ProgramStopListener newListener) { listener() = std::move(newListener); }

void reportProgramStop(const ProgramStop& stop) {
    // An empty std::function tests false, so setting an empty listener brings the stderr line
    // back.
    if (listener()) {
        listener()(stop);
    } else {
        std::fprintf(stderr, "%s\n", describeProgramStop(stop).c_str());
    }
}
