// The demo ROM set: the nine files the board reads at start-up, built from an
// assembled program image and the demo's own graphics, colours and waveforms.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demoroms {

constexpr std::size_t programSlotSize = 4096;
constexpr std::size_t programSlots = 4;
constexpr std::size_t programRomSize = programSlotSize * programSlots;

struct RomFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The nine files in the board's load order. Throws std::length_error when the
// program does not fit the 16 KB of program ROM; a shorter program is padded
// with 0xFF, as an unprogrammed ROM reads.
std::vector<RomFile> buildRomSet(const std::vector<uint8_t>& program);

// Writes the files into directory (created when missing). Throws
// std::runtime_error naming the file that could not be written.
void writeRomSet(const std::vector<RomFile>& files, const std::filesystem::path& directory);

}  // namespace demoroms
