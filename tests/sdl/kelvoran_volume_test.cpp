// The player's volume in the real program, heard through SDL's disk audio
// driver (the samples the sound card would get, written to a file): 0 %
// is silence, 50 % about half the loudness of 100 %, and the volume comes
// from the config file the keys write it to.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class KelvoranVolume : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kelvoran-volume-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "config" / "kelvoran");
        // Three seconds of the demo, then Escape from the script.
        std::ofstream(folder / "run.keys") << "180 down escape\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    // The root mean square of what the sound card got in a run at this volume.
    double heardAt(const std::string& volume) {
        std::ofstream(folder / "config" / "kelvoran" / "kelvoran.ini") << "[sound]\nvolume = " << volume << "\n";
        const fs::path heard = folder / ("heard-" + volume + ".raw");
        const std::string command = "timeout 60 env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                                    heard.string() + "' XDG_CONFIG_HOME='" + (folder / "config").string() +
                                    "' XDG_DATA_HOME='" + folder.string() + "' '" KELVORAN_PATH "' '" +
                                    KELVORAN_DEMO_ROM_DIR "' --window --playback '" + (folder / "run.keys").string() +
                                    "' >/dev/null 2>'" + (folder / "err.txt").string() + "' </dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::ifstream in(heard, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_GT(bytes.size(), 48000u) << "less than half a second was played";
        double sum = 0;
        const size_t count = bytes.size() / 2;
        for (size_t i = 0; i < count; ++i) {
            int16_t sample;
            std::memcpy(&sample, bytes.data() + 2 * i, 2);
            sum += static_cast<double>(sample) * sample;
        }
        return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
    }

    fs::path folder;
};

TEST_F(KelvoranVolume, ZeroIsSilenceAndHalfIsAboutHalfTheLoudness) {
    const double full = heardAt("100");
    const double half = heardAt("50");
    const double none = heardAt("0");
    ASSERT_GT(full, 100.0) << "the demo makes no sound to measure";
    EXPECT_EQ(none, 0.0);
    EXPECT_GT(half / full, 0.4) << half << " against " << full;
    EXPECT_LT(half / full, 0.6) << half << " against " << full;
}

}  // namespace
