// The layout of a saved state, all numbers little-endian:
//
//   offset  size  field
//   0       8     magic "KELVSTAT"
//   8       2     format version, major: a reader refuses any other
//   10      2     format version, minor: later minors only add sections
//   12      4     total size in bytes, CRC included
//   16      36    the ROM set: the CRC-32 of each of its nine files, in load order
//   52      4     number of sections
//   56      ...   sections: 4-character tag, 4-byte payload length, payload
//   end-4   4     CRC-32 of every byte before it
//
// A reader skips sections whose tag it does not know, and refuses a state
// that lacks one it needs or gives one a length it does not expect.
#pragma once

#include <cstddef>
#include <cstdint>

namespace state {

constexpr char kMagic[8] = {'K', 'E', 'L', 'V', 'S', 'T', 'A', 'T'};
constexpr uint16_t kMajorVersion = 1;
constexpr uint16_t kMinorVersion = 0;
constexpr size_t kRomSetIdentitySize = 9 * 4;
constexpr size_t kHeaderSize = 8 + 2 + 2 + 4 + kRomSetIdentitySize + 4;
constexpr size_t kSectionHeaderSize = 8;
constexpr size_t kCrcSize = 4;

// Field offsets a test or a tool may want to reach.
constexpr size_t kMajorVersionOffset = 8;
constexpr size_t kTotalSizeOffset = 12;
constexpr size_t kRomSetOffset = 16;

}  // namespace state
