// The encodings a zip member's name may be in, told apart as zip tools do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace romset {

enum class NameEncoding { ascii, utf8, codePage437 };

NameEncoding guessEncoding(const uint8_t* bytes, size_t length);

std::string codePage437ToUtf8(const uint8_t* bytes, size_t length);

}  // namespace romset
