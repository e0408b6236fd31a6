// Names for keyboard keys, as the config file writes them, and the virtual-key
// codes the window system gives key messages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32_types.h"

namespace input {

// A binding of a key with Shift held: the key's code with this bit. The
// config file writes it "shift+f10", the keys page "Shift+F10".
constexpr platform::WPARAM kWithShift = 0x10000;

// Case-insensitive ("F12", "f12", "Shift+F10"); nothing for an unknown name
// (or Shift with Shift).
std::optional<platform::WPARAM> keyByName(std::string_view name);
// The name of a virtual key; "0x.." for a key without one.
std::string keyName(platform::WPARAM key);
// The key for people, as SDL names it: "Up", "PageDown", "Return", "Keypad 4", "F5", "A".
std::string keyLabel(platform::WPARAM key);

}  // namespace input
