/*
 * Fills a session from the config file and the command line before it runs. Config problems are
 * collected and passed over, while a bad recording or playback option ends the set-up with false.
 * A playback is first tried as a replay link, which brings its own keys, start state, memory
 * writes and end, and otherwise read as an input script. Settings and folders are already in the
 * session when a later step fails, so after false the session is only partly set up.
 */
#include "app/session_setup.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "board/board.h"
#include "emulator/emulator.h"
#include "input/input_config.h"
#include "machine/machine.h"
#include "recording/replay_keys.h"
#include "romset/rom_source.h"
#include "screenshot/screenshot_folder.h"
#include "shell/player_settings.h"
#include "state/quick_slot.h"

namespace {

// The identity of the set at `romSet` as a replay link names it; nothing when
// the set cannot be read (the emulator says why when it opens it).
std::optional<uint32_t> romSetIdentity(const std::string& romSet) {
    const std::unique_ptr<romset::RomSource> source = romset::openRomSet(romSet.empty() ? nullptr : romSet.c_str());
    try {
        const Board board(*source);
        state::RomSetIdentity identity{};
        // The CRC-32s go in by the board's own file order; the same files in another order would
        // give another tag.
        for (size_t i = 0; i < identity.size(); ++i) identity[i] = board.romFiles[i].crc32;
        return replaySetIdentity(state::identityTag(identity));
    } catch (const char*) {
        // Board throws its reason as plain text. It is dropped here, and the caller then skips the
        // comparison.
        return std::nullopt;
    }
}

}  // namespace

bool setUpSession(ProgramSession& session, const SessionOptions& options, std::ostream& err,
                  std::vector<std::string>* configProblems) {
    if (options.recordFile && options.playbackFile) {
        err << "kelvoran: --record and --playback cannot be used together\n";
        return false;
    }
    const std::string configPath = input::defaultConfigPath();
    shell::PlayerSettings settings;
    if (!configPath.empty()) {
        // Both loaders read the same file, each for its own part, and a complaint from the first
        // does not keep the second from running.
        for (const std::string& message : input::loadInputConfig(configPath, session.inputMap())) {
            err << "kelvoran: " << message << "\n";
            if (configProblems != nullptr) configProblems->push_back(message);
        }
        for (const std::string& message : shell::loadPlayerSettings(configPath, settings)) {
            err << "kelvoran: " << message << "\n";
            if (configProblems != nullptr) configProblems->push_back(message);
        }
    }
    // Called even without a config file: the settings are then the defaults and the path is empty,
    // so later changes last for this run.
    session.setPlayerSettings(settings, configPath);
    session.setScreenshotFolder(screenshot::defaultScreenshotFolder());
    session.highScores().setFolders(HighScoreKeeping::defaultEntryFolders(), state::stateDirectory());

    const std::optional<std::string> link = options.playbackFile ? replayLinkFor(*options.playbackFile) : std::nullopt;
    if (link) {
        std::string error;
        std::optional<Replay> replay = decodeReplay(*link, &error);
        if (replay) {
            const std::optional<uint32_t> running = romSetIdentity(options.romSet);
            // An identity that could not be worked out is no refusal: playback is set up, and
            // opening the set has the last word.
            if (running) error = replaySetRefusal(*replay, *running);
        }
        // `error` serves two failures: a link that did not decode, and one that decoded but
        // belongs to another set. In the second case `replay` holds a value, so both have to be
        // tested.
        if (!replay || !error.empty()) {
            err << "kelvoran: cannot play back the replay link\n" << error << "\n";
            return false;
        }
        // Text, keys and length are taken out before the lambda below moves the replay away; after
        // that move `replay` must not be read.
        std::string shown = "the replay link, " + describeReplay(*replay);
        std::vector<ScriptedKey> keys = replayKeys(*replay);
        const int64_t end = replay->frames;
        // The state before the first frame, the writes before theirs.
        auto step = [kept = std::move(*replay)](Emulator& core, int64_t frame, std::string* why) {
            std::string reason;
            if (frame == 0 && !kept.startState.empty() &&
                !core.loadState(kept.startState.data(), kept.startState.size(), &reason)) {
                *why = "the replay's start state is refused: " + reason;
                // Returning before the writes matters: they are meant for the memory that the
                // start state would have set up.
                return false;
            }
            for (const ReplayWrite& write : kept.writes)
                if (write.frame == frame)
                    writeAsCpu(*core.machine().board, write.address, write.bytes.data(), write.bytes.size());
            return true;
        };
        session.setPlayback(std::move(keys), std::move(shown), std::move(step), end);
    } else if (options.playbackFile) {
        std::string error;
        auto keys = readInputScript(*options.playbackFile, std::numeric_limits<int64_t>::max(), &error);
        if (!keys) {
            err << "kelvoran: cannot play back " << *options.playbackFile << "\n" << error << "\n";
            return false;
        }
        session.setPlayback(std::move(*keys), *options.playbackFile);
    }
    // Reached only without a playback, since the two together were refused at the top.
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
