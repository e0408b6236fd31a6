// The tests' own main: the last-seconds key starts this very binary again as
// its writer (as the program starts itself), so it answers that command line
// as the program's main does.
#include <gmock/gmock.h>

#include <optional>

#include "app/last_seconds_clip.h"

int main(int argc, char** argv) {
    if (const std::optional<int> written = LastSecondsClip::runWriterOption(argc, argv)) return *written;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
