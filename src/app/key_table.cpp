/*
 * Scans the key table for a match; VK_LEFT down turns 0xFF into 0xFD, up restores it. Other
 * messages change nothing.
 */
#include "app/key_table.h"

bool applyInputKey(uint8_t* memory, platform::UINT message, platform::WPARAM key) {
    for (const InputKey& input : inputKeys) {
        if (input.key != key) continue;
        if (message == platform::WM_KEYDOWN) memory[input.address] &= static_cast<uint8_t>(~input.bit);
        else if (message == platform::WM_KEYUP) memory[input.address] |= input.bit;
        return true;
    }
    return false;
}
