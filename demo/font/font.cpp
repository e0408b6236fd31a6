/*
 * Maps a character to its tile by its position in fontCharacters.
 */
#include "font.h"

#include <cstring>

namespace demofont {

int glyphTile(char character) {
    const char* found = std::strchr(fontCharacters, character);
    // strchr also finds the string's terminating zero, so character 0 needs its own refusal.
    if (character == 0 || found == nullptr) return -1;
    return int(found - fontCharacters);
}

}  // namespace demofont
