// The system's words for an error code, as the folder reader and the window
// calls report them: the system's text without its line break, or the code
// itself when the system has none.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32_error_text.h"

namespace {

TEST(Win32ErrorText, TheSystemsWordsWithoutTheirLineBreak) {
    const uint32_t kFileNotFound = 2;
    const std::string text = win32::errorText(kFileNotFound);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.rfind("error ", 0), std::string::npos) << text;
    const char last = text.back();
    EXPECT_TRUE(last != '\n' && last != '\r' && last != ' ') << "[" << text << "]";
}

TEST(Win32ErrorText, ACodeTheSystemHasNoWordsForIsGivenAsANumber) {
    // Bit 29 marks a code as an application's own; the system has no text for it.
    const uint32_t kOwnCode = 0x2000BEEF;
    EXPECT_EQ(win32::errorText(kOwnCode), "error 536919791");
}

}  // namespace
