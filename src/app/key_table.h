// The seven keys that stand in for the board's controls: each drives one
// active-low bit of an input byte in the board's memory.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

struct InputKey {
    platform::WPARAM key;  // virtual-key code
    uint16_t address;      // 0x5000 or 0x5040
    uint8_t bit;           // mask of the bit the key drives
};

constexpr platform::WPARAM kResetKey = 'R';
constexpr platform::WPARAM kTurboKey = 'U';

// Digits are those of the main keyboard; the keypad's codes are not here.
inline constexpr InputKey inputKeys[] = {
    {platform::VK_UP, 0x5000, 0x01},
    {platform::VK_LEFT, 0x5000, 0x02},
    {platform::VK_RIGHT, 0x5000, 0x04},
    {platform::VK_DOWN, 0x5000, 0x08},
    {'3', 0x5000, 0x20},
    {'1', 0x5040, 0x20},
    {'2', 0x5040, 0x40},
};

// Key down clears the key's bit, key up sets it; other bits stay as they are.
// False when `key` is not an input key.
bool applyInputKey(uint8_t* memory, platform::UINT message, platform::WPARAM key);
