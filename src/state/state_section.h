// One section of a saved state: a four-character tag, a payload of fixed
// length, and the code that writes the payload from the machine, reads it
// back and checks it without touching the machine, and finally puts it in.
// Each part of the machine that holds state has its own section.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "state/byte_stream.h"

class Machine;

namespace state {

class StateSection {
public:
    virtual ~StateSection() = default;

    virtual const char* tag() const = 0;  // four characters
    virtual size_t size() const = 0;      // the payload's length, the same for every state of a build
    virtual void save(const Machine& machine, ByteWriter& out) const = 0;
    // Reads exactly size() bytes and keeps them for apply. False (with the
    // reason) for values the machine could not take; the machine is not touched.
    virtual bool decode(const Machine& machine, ByteReader& in, std::string* reason) = 0;
    virtual void apply(Machine& machine) const = 0;
};

// Every section of this build, in the order they are written and applied.
std::vector<std::unique_ptr<StateSection>> makeStateSections();

std::unique_ptr<StateSection> makeCpuSection();
std::unique_ptr<StateSection> makeMemorySection();
std::unique_ptr<StateSection> makeBoardSection();
std::unique_ptr<StateSection> makeSoundSection();
std::unique_ptr<StateSection> makeMixerSection();
std::unique_ptr<StateSection> makeVideoSection();

}  // namespace state
