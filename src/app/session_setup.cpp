/*
 * Fills the session in a fixed order: conflicting options are refused before anything is read,
 * then come the config file, the folders, the script and last the recorder. Opening the recorder
 * last means that no earlier refusal can leave a recording begun. Config problems are only
 * reported, whereas a failed script or recorder ends the set-up with false and a session already
 * partly filled.
 */
#include "app/session_setup.h"

#include <cstdint>
#include <limits>

#include "input/input_config.h"
#include "screenshot/screenshot_folder.h"
#include "shell/player_settings.h"
#include "state/quick_slot.h"

bool setUpSession(ProgramSession& session, const SessionOptions& options, std::ostream& err,
                  std::vector<std::string>* configProblems) {
    if (options.recordFile && options.playbackFile) {
        err << "kelvoran: --record and --playback cannot be used together\n";
        return false;
    }
    const std::string configPath = input::defaultConfigPath();
    shell::PlayerSettings settings;
    if (!configPath.empty()) {
        // Bindings go straight into the session's map, while the settings gather in a local first.
        // Both loaders read the same file and report their own problems.
        for (const std::string& message : input::loadInputConfig(configPath, session.inputMap())) {
            err << "kelvoran: " << message << "\n";
            if (configProblems != nullptr) configProblems->push_back(message);
        }
        for (const std::string& message : shell::loadPlayerSettings(configPath, settings)) {
            err << "kelvoran: " << message << "\n";
            if (configProblems != nullptr) configProblems->push_back(message);
        }
    }
    // Also reached without a config path, so the session then receives the default settings.
    session.setPlayerSettings(settings, configPath);
    session.setScreenshotFolder(screenshot::defaultScreenshotFolder());
    session.highScores().setFolders(HighScoreKeeping::defaultEntryFolders(), state::stateDirectory());

    if (options.playbackFile) {
        std::string error;
        auto keys = readInputScript(*options.playbackFile, std::numeric_limits<int64_t>::max(), &error);
        if (!keys) {
            err << "kelvoran: cannot play back " << *options.playbackFile << "\n" << error << "\n";
            return false;
        }
        session.setPlayback(std::move(*keys), *options.playbackFile);
    }
    if (options.recordFile) {
        std::string error;
        auto recorder = InputRecorder::open(*options.recordFile, &error);
        if (!recorder) {
            err << "kelvoran: " << error << "\n";
            return false;
        }
        session.setRecorder(std::move(recorder));
    }
    return true;
}
