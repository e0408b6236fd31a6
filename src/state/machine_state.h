// Saved states: the whole emulated machine as bytes, and back.
//
// A state is taken and loaded between frames. Every state of one build has
// the same size (rewind and netplay rely on it). A load checks everything
// before it changes anything: a state it refuses leaves the machine exactly as
// it was. After a load every cell of the picture is redrawn.
//
// The core is one process-wide CPU: these work on the machine built last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Machine;

std::vector<uint8_t> saveMachineState(const Machine& machine);

// False, with the reason in `reason` (when given), for a state that is
// truncated, corrupt, of another format version or from another ROM set.
bool loadMachineState(Machine& machine, const uint8_t* data, size_t size, std::string* reason);

// Every check loadMachineState makes, with its reasons, leaving the machine as
// it is: whether the bytes would load.
bool checkMachineState(const Machine& machine, const uint8_t* data, size_t size, std::string* reason);

size_t machineStateSize(const Machine& machine);
