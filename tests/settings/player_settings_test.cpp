// The player's settings from the config file's [sound], [rewind] and [video]
// sections: good values apply, bad lines are named and left out, the other
// sections are not ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/player_settings.h"

namespace fs = std::filesystem;

namespace {

// The [keys] section comes first and holds the same key names, volume and mute, so a reader that
// ignored section headers would take them as sound settings or report extra messages.
TEST(PlayerSettings, TheSoundSectionIsReadAndBadLinesNamed) {
    const fs::path path = fs::path(testing::TempDir()) / ("kelvoran_settings_" + std::to_string(getpid()) + ".ini");
    std::ofstream(path) << "[keys]\nvolume = 5\nmute = true\n"
                           "[sound]\nvolume = 40\nmute = yes\nvolume = 101\nmute = maybe\nbass = 3\n";
    shell::PlayerSettings settings;
    const std::vector<std::string> messages = shell::loadPlayerSettings(path.string(), settings);
    fs::remove(path);
    // The refused 101 comes after the good 40 and must not disturb it: a bad line leaves the value
    // read so far, it does not fall back to the default.
    EXPECT_EQ(settings.volume, 40);
    EXPECT_TRUE(settings.mute);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], path.string() + ":7: volume wants a whole number from 0 to 100, not '101'; line ignored");
    EXPECT_EQ(messages[1], path.string() + ":8: mute wants true or false, not 'maybe'; line ignored");
    EXPECT_EQ(messages[2], path.string() + ":9: unknown setting 'bass' (in [sound]: volume, mute); line ignored");

    // A missing file is no problem to report: no messages, and the settings keep their defaults.
    shell::PlayerSettings untouched;
    EXPECT_TRUE(shell::loadPlayerSettings((path.string() + ".missing"), untouched).empty());
    EXPECT_EQ(untouched.volume, shell::kDefaultVolume);
    EXPECT_EQ(untouched.mute, shell::kDefaultMute);
}

TEST(PlayerSettings, RewindAndRunAheadSectionsAreReadAndBadLinesNamed) {
    const fs::path path = fs::path(testing::TempDir()) / ("kelvoran_rewind_" + std::to_string(getpid()) + ".ini");
    // Both ends of each range are tried from the outside after a good value: seconds 0 and 601
    // around 1 to 600, run_ahead -1 and 4 around 0 to 3. The last good value, 600 and 3, has to
    // survive them.
    std::ofstream(path) << "[rewind]\nenabled = off\nseconds = 600\nseconds = 0\nseconds = 601\nenabled = later\n"
                           "frames = 3\n[video]\nrun_ahead = 3\nrun_ahead = 4\nrun_ahead = -1\nzoom = 2\n";
    shell::PlayerSettings settings;
    const std::vector<std::string> messages = shell::loadPlayerSettings(path.string(), settings);
    fs::remove(path);
    EXPECT_FALSE(settings.rewind);
    EXPECT_EQ(settings.rewindSeconds, 600);
    EXPECT_EQ(settings.runAhead, 3);
    // Only the part after the path is listed; the loop below puts the path in front. The order is
    // that of the lines in the file.
    const std::vector<std::string> expected = {
        ":4: seconds wants a whole number from 1 to 600, not '0'; line ignored",
        ":5: seconds wants a whole number from 1 to 600, not '601'; line ignored",
        ":6: enabled wants true or false, not 'later'; line ignored",
        ":7: unknown setting 'frames' (in [rewind]: enabled, seconds); line ignored",
        ":10: run_ahead wants a whole number from 0 to 3, not '4'; line ignored",
        ":11: run_ahead wants a whole number from 0 to 3, not '-1'; line ignored",
        ":12: unknown setting 'zoom' (in [video]: window, scale, frame_rate_line, scanlines, vsync, run_ahead); line ignored",
    };
    ASSERT_EQ(messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(messages[i], path.string() + expected[i]);

    // The defaults are written out as numbers here, so changing one in the settings type has to be
    // matched in this test.
    const shell::PlayerSettings defaults;
    EXPECT_TRUE(defaults.rewind);
    EXPECT_EQ(defaults.rewindSeconds, 60);
    EXPECT_EQ(defaults.runAhead, 0);
}

// The [video] section: what it holds is read back the way the menu writes it.
TEST(PlayerSettings, TheVideoSectionIsReadAndBadLinesNamed) {
    const fs::path path = fs::path(testing::TempDir()) / ("kelvoran_video_" + std::to_string(getpid()) + ".ini");
    shell::VideoSettings written{.window = true, .scale = 3, .frameRateLine = false, .scanlines = true, .vsync = true};
    {
        std::ofstream out(path);
        out << "[video]\n";
        for (const shell::SettingLine& line : shell::videoLines(written)) out << line.name.key << " = " << line.value << "\n";
        out << "scale = 17\nvsync = sometimes\nbrightness = 2\n";
    }
    shell::PlayerSettings settings;
    const std::vector<std::string> messages = shell::loadPlayerSettings(path.string(), settings);
    fs::remove(path);
    EXPECT_EQ(settings.video, written);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], path.string() + ":7: scale wants a whole number from 0 to 16, not '17'; line ignored");
    EXPECT_EQ(messages[1], path.string() + ":8: vsync wants true or false, not 'sometimes'; line ignored");
    EXPECT_EQ(messages[2], path.string() +
                               ":9: unknown setting 'brightness' (in [video]: window, scale, frame_rate_line, "
                               "scanlines, vsync, run_ahead); line ignored");
}

TEST(PlayerSettings, VolumeStepsStayWithinNoneAndFull) {
    shell::PlayerSettings settings;
    // A step is 10, so reaching 100 at once needs a default of at least 90.
    settings.stepVolume(+1);
    EXPECT_EQ(settings.volume, 100);
    settings.volume = 15;
    settings.stepVolume(-1);
    EXPECT_EQ(settings.volume, 5);
    // From 5 a whole step would give -5; it stops at 0 instead. The next step up then starts from
    // 0 and gives 10, not 15.
    settings.stepVolume(-1);
    EXPECT_EQ(settings.volume, 0);
    settings.stepVolume(+1);
    settings.mute = true;
    // Muting silences what is heard without losing the volume: the stored 10 is back as soon as
    // mute is off.
    EXPECT_EQ(settings.audibleVolume(), 0);
    settings.mute = false;
    EXPECT_EQ(settings.audibleVolume(), 10);
    std::string error;
    // Nothing but plain digits is accepted: no empty text, sign, percent mark, leading space or
    // exponent.
    for (const char* bad : {"", "-1", "50%", " 5", "1e2"}) EXPECT_FALSE(shell::parseVolume(bad, &error)) << bad;
    EXPECT_EQ(shell::parseVolume(shell::volumeValue(70), &error), 70);
    EXPECT_EQ(shell::parseMute(shell::muteValue(true), &error), true);
}

}  // namespace
