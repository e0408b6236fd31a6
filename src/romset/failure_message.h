// Start-up failures are thrown as a pointer to a constant message string, and
// the catcher shows it as it is. A failure that knows more (which file, and the
// system's reason) gives a two-line text: the fixed message, then the detail.
#pragma once

#include <string>

namespace romset {

// "message\ndetail" in storage that outlives the throw: the text stays valid
// and unchanged until this thread has made kHeldMessages more of them. Very
// long details are cut.
const char* twoLineMessage(const char* message, const std::string& detail);

constexpr int kHeldMessages = 8;

}  // namespace romset
