// The board program: a raw binary loaded at 0x0000, or Intel HEX (.ihx, .hex)
// as C compilers and assemblers write it, made into the 16 KB the four
// program ROMs hold. Bytes the program does not fill read 0xFF, as an
// unprogrammed ROM does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace romset_tool {

constexpr size_t programRomSize = 0x4000;

// Throws Refusal: a program over 16 KB, an Intel HEX record that is malformed,
// fails its checksum or lands outside 0x0000-0x3FFF, no end-of-file record.
std::vector<uint8_t> readProgram(const std::string& path);

// The same for the bytes of a file already read; isHex chooses the format.
std::vector<uint8_t> programImage(const std::string& path, const std::vector<uint8_t>& bytes, bool isHex);

}  // namespace romset_tool
