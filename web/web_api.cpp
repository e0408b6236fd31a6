// The page's way into the emulator: a few C functions over Emulator, called
// from JavaScript (web/page/emulator_host.js).
//
// A ROM set arrives as loose files (kv_begin_set, kv_add_rom_file for each)
// or as a zip (kv_begin_zip), then kv_open_set checks it as the program checks
// a folder or a zip: the program's own zip reader, the same messages, naming
// the set by the player's own name for it (their zip's, or "rom-set"). A zip
// is read in pieces as the reader asks for them (kv_open_set returns 2 until
// it has what it needs), so that only what the set uses is read at all. A set
// that is refused leaves the running one as it was.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board.h"
#include "emulator/emulator.h"
#include "files/regular_file.h"
#include "files/replacing_file.h"
#include "highscore/high_score_keeper.h"
#include "input/controls.h"
#include "input/input_map.h"
#include "machine/machine.h"
#include "recording/replay_link.h"
#include "recording/replay_recorder.h"
#include "romset/memory_source.h"
#include "romset/partial_bytes.h"
#include "romset/zip_source.h"
#include "state/quick_slot.h"
#include "state/state_file.h"

namespace {

std::unique_ptr<Emulator> emulator;
std::unique_ptr<romset::RomSource> runningSet;  // kept to open it again after a refused one
std::unique_ptr<romset::RomSource> pendingSet;
romset::MemorySource* pendingFiles = nullptr;  // pendingSet, when it is loose files
std::shared_ptr<romset::PartialBytes> pendingZip;
std::string pendingZipName;
std::string lastError;
int runAheadFrames = 0;  // kept for every set opened
std::string identity;
std::vector<uint8_t> rgba(static_cast<size_t>(Emulator::kPictureWidth) * Emulator::kPictureHeight * 4, 0);
std::vector<uint8_t> stateBytes;
std::vector<uint8_t> runningFileBytes;
// The running set's high scores, kept in the module's in-memory files: the
// page fills them from IndexedDB and stores what kv_save_scores writes.
std::unique_ptr<highscore::HighScoreKeeper> scoreKeeper;
std::vector<uint8_t> scoreBytes;  // as last handed to the page
const std::filesystem::path kEntryFolder = "/highscore";
const std::filesystem::path kKeptFolder = "/browser";
// The run as played since the set opened or a state was loaded, for the
// Share button; and a replay opened from a link, for the page to play.
ReplayRecorder played;
std::vector<uint8_t> playedBody;
std::string replayTextMade;
std::optional<Replay> lastRead;  // the link last read
std::optional<Replay> playing;  // the one the page plays (kv_replay_take)
std::string lastReadSet;

// The program's bindings without a config file: the page has none.
const input::InputMap& defaultBindings() {
    static const input::InputMap bindings = input::InputMap::defaults();
    return bindings;
}

// The name of a control ("up", "1", "pause"), or "" for none.
const char* nameOf(std::optional<input::Control> control) {
    return control ? input::controlName(*control).data() : "";
}

// The slot sizes the board reads its files into, asked of the board itself.
class SlotSizes final : public romset::RomSource {
public:
    SlotSizes() {
        try {
            Board board(*this);
        } catch (const char*) {
        }
    }
    romset::RomRead read(const char* name, void* destination, size_t size) override {
        std::memset(destination, 0, size);
        for (int i = 0; i < kRomFileCount; ++i)
            if (std::strcmp(name, kRomSetFileNames[i]) == 0) sizes[i] = size;
        return {};
    }
    size_t sizes[kRomFileCount] = {};
};

// The pending zip as a source once every byte the set needs is at hand, or
// null while the reader still wants some (PartialBytes::wanted()). A set that
// fails for any other reason is left for Emulator::open to word.
std::unique_ptr<romset::RomSource> zipWhenRead() {
    auto source = std::make_unique<romset::ZipSource>(pendingZipName, pendingZip);
    try {
        Board trial(*source);
    } catch (const char*) {
        if (pendingZip->wanted().length != 0) return nullptr;
    }
    return source;
}

bool writeFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    std::string error;
    return files::writeWholeFile(path.string(), data, size, &error);
}

std::string identityOf(const Emulator& running) {
    const std::optional<state::RomSetIdentity> recorded = state::recordedRomSet(running.saveState());
    return recorded ? state::identityTag(*recorded) : std::string();
}

}  // namespace

extern "C" {

// The name of a ROM set's file `index` (0 to 8, in the order they are read);
// "" past the last.
EMSCRIPTEN_KEEPALIVE const char* kv_rom_file_name(int index) {
    return index >= 0 && index < kRomFileCount ? kRomSetFileNames[index] : "";
}

// How many bytes of file `index` the board reads (the rest of a longer file
// does not count).
EMSCRIPTEN_KEEPALIVE int kv_rom_file_size(int index) {
    static const SlotSizes slots;
    return index >= 0 && index < kRomFileCount ? static_cast<int>(slots.sizes[index]) : 0;
}

// Starts a new set's files under `name` (shown in messages); `archive`: the
// files came out of a zip of that name.
EMSCRIPTEN_KEEPALIVE void kv_begin_set(const char* name, int archive) {
    auto files = std::make_unique<romset::MemorySource>(
        name, archive ? romset::MemorySource::Kind::archive : romset::MemorySource::Kind::folder);
    pendingFiles = files.get();
    pendingSet = std::move(files);
    pendingZip.reset();
}

// One file of the set being gathered, by the name the board asks for.
EMSCRIPTEN_KEEPALIVE void kv_add_rom_file(const char* fileName, const uint8_t* data, size_t size) {
    if (pendingFiles != nullptr) pendingFiles->add(fileName, std::vector<uint8_t>(data, data + size));
}

// Starts a set that is a zip of `size` bytes named `name`; its bytes come
// through kv_supply as kv_open_set asks for them.
EMSCRIPTEN_KEEPALIVE void kv_begin_zip(const char* name, double size) {
    pendingSet.reset();
    pendingFiles = nullptr;
    pendingZipName = name;
    pendingZip = std::make_shared<romset::PartialBytes>(static_cast<uint64_t>(size < 0 ? 0 : size));
}

// The bytes of the zip kv_open_set last asked for (at kv_wanted_offset()).
EMSCRIPTEN_KEEPALIVE void kv_supply(double offset, const uint8_t* data, size_t size) {
    if (pendingZip) pendingZip->supply(static_cast<uint64_t>(offset), data, size);
}
EMSCRIPTEN_KEEPALIVE double kv_wanted_offset() {
    return pendingZip ? static_cast<double>(pendingZip->wanted().offset) : 0;
}
EMSCRIPTEN_KEEPALIVE double kv_wanted_length() {
    return pendingZip ? static_cast<double>(pendingZip->wanted().length) : 0;
}

// Opens the gathered set in place of the running one: 1 when it runs; 0 when
// it is refused, kv_error() then holding the program's two-line message and
// the running machine going on from where it was; 2 when a zip's reader wants
// more of its bytes (kv_wanted_offset/length), the running machine untouched.
EMSCRIPTEN_KEEPALIVE int kv_open_set() {
    if (pendingZip) {
        pendingSet = zipWhenRead();
        if (!pendingSet) return 2;
        pendingZip.reset();
    }
    pendingFiles = nullptr;
    if (!pendingSet) {
        lastError = "no ROM set was given";
        return 0;
    }
    std::vector<uint8_t> saved;
    if (emulator) {
        saved = emulator->saveState();
        emulator.reset();  // one machine at a time
    }
    std::string error;
    std::unique_ptr<Emulator> opened = Emulator::open(*pendingSet, &error);
    if (opened) {
        scoreKeeper.reset();  // the page starts keeping the new set's (kv_keep_scores)
        emulator = std::move(opened);
        emulator->setRunAhead(runAheadFrames);
        runningSet = std::move(pendingSet);
        identity = identityOf(*emulator);
        played.start(replaySetIdentity(identity));
        return 1;
    }
    lastError = error;
    pendingSet.reset();
    if (runningSet) {
        std::string again;
        emulator = Emulator::open(*runningSet, &again);
        if (emulator) {
            emulator->loadState(saved.data(), saved.size(), &again);
            emulator->setRunAhead(runAheadFrames);
        }
    }
    return 0;
}

// The running set's file `index` as the board read it (kv_rom_file_size(index)
// bytes, valid until the next call), for the page to keep the set; null if
// there is none or it cannot be read again.
EMSCRIPTEN_KEEPALIVE const uint8_t* kv_running_file(int index) {
    if (!runningSet || index < 0 || index >= kRomFileCount) return nullptr;
    runningFileBytes.assign(static_cast<size_t>(kv_rom_file_size(index)), 0);
    const romset::RomRead read =
        runningSet->read(kRomSetFileNames[index], runningFileBytes.data(), runningFileBytes.size());
    return read.ok() ? runningFileBytes.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* kv_error() { return lastError.c_str(); }

// The running set's identity: eight hex digits, as the program names its state slots.
EMSCRIPTEN_KEEPALIVE const char* kv_identity() { return identity.c_str(); }

// Bits 0-6: up, down, left, right, button 1, 2, 3.
EMSCRIPTEN_KEEPALIVE void kv_set_inputs(int bits) {
    if (!emulator) return;
    emulator->setInputs(replayInputs(static_cast<uint8_t>(bits)));  // a replay's bits are the page's
}

// The program's default bindings, which the page's keys and gamepads follow:
// the name of the control a virtual-key code or a gamepad button (a
// GamepadButton) drives, or "" for none.
EMSCRIPTEN_KEEPALIVE const char* kv_control_for_key(int virtualKey) {
    return nameOf(defaultBindings().controlForKey(static_cast<platform::WPARAM>(virtualKey)));
}
EMSCRIPTEN_KEEPALIVE const char* kv_control_for_button(int button) {
    if (button < 0 || button >= input::kGamepadButtonCount) return "";
    return nameOf(defaultBindings().controlForButton(static_cast<input::GamepadButton>(button)));
}

// A byte of the board's address space (its input bytes among them).
EMSCRIPTEN_KEEPALIVE int kv_peek(int address) { return emulator ? emulator->memory()[address & 0xFFFF] : 0; }

EMSCRIPTEN_KEEPALIVE void kv_run_frame() {
    if (!emulator) return;
    played.frame(replayBits(emulator->inputs()));
    emulator->runFrame();
    if (scoreKeeper) {
        Board& board = *emulator->machine().board;
        scoreKeeper->afterFrame(board.memory, [&board](uint16_t address, const uint8_t* bytes, size_t size) {
            writeAsCpu(board, address, bytes, size);
            played.write(address, bytes, size);  // a replay puts them in where these went in
        });
    }
}

// A frame run again from a loaded state (rewind): without run-ahead, and
// without the high scores' watch, which the frames played already had.
EMSCRIPTEN_KEEPALIVE void kv_run_frame_alone() {
    if (emulator) emulator->runFrameAlone();
}

EMSCRIPTEN_KEEPALIVE void kv_reset() {
    if (!emulator) return;
    if (scoreKeeper) scoreKeeper->beforeReset(emulator->memory());
    emulator->reset();
    played.reset();
}

// 0 to 3 frames run ahead after each frame (the program's run-ahead).
EMSCRIPTEN_KEEPALIVE void kv_set_run_ahead(int frames) {
    runAheadFrames = frames < 0 ? 0 : frames > Emulator::kMaxRunAhead ? Emulator::kMaxRunAhead : frames;
    if (emulator) emulator->setRunAhead(runAheadFrames);
}

// Starts keeping the running set's high scores as the program does: the
// entry naming the set in `entryText` (the program's entry format), the
// scores kept before (`size` bytes of the program's saved file; hasSaved 0:
// none yet). 1 when they are kept; 0 when not. kv_error() then holds what
// there is to say, a line each (an entry or a saved file refused), or "";
// a set no entry names is kept no scores without a word.
EMSCRIPTEN_KEEPALIVE int kv_keep_scores(const char* entryText, const uint8_t* saved, size_t size, int hasSaved) {
    scoreKeeper.reset();
    scoreBytes.clear();
    lastError.clear();
    if (!emulator || identity.empty()) return 0;
    std::error_code error;
    std::filesystem::remove_all(kEntryFolder, error);
    std::filesystem::remove_all(kKeptFolder, error);
    const std::filesystem::path savedPath = highscore::savedScoresPath(kKeptFolder, identity);
    if (!writeFile(kEntryFolder / "entry.ini", entryText, std::strlen(entryText)) ||
        (hasSaved && !writeFile(savedPath, saved, size))) {
        lastError = "high scores will not be kept: the page has no room for them";
        return 0;
    }
    std::vector<std::string> problems;
    std::optional<highscore::HighScoreEntry> entry = highscore::findHighScoreEntry({kEntryFolder}, identity, &problems);
    for (const std::string& problem : problems) lastError += (lastError.empty() ? "" : "\n") + problem;
    if (!entry) return 0;  // a set the page keeps no scores for: nothing to say unless an entry was refused
    scoreKeeper = std::make_unique<highscore::HighScoreKeeper>(std::move(*entry), savedPath);
    std::string message;
    scoreKeeper->readSaved(&message);
    lastError += (lastError.empty() || message.empty() ? "" : "\n") + message;
    if (hasSaved) scoreBytes.assign(saved, saved + size);  // refused ones are left as they are
    return 1;
}

// The scores as the program saves them at its quit, when they changed since
// last asked: 1 with the saved file's bytes at kv_scores_data() (kv_scores_size()),
// 0 with nothing new to keep, -1 when they cannot be saved (kv_error() says why).
EMSCRIPTEN_KEEPALIVE int kv_save_scores() {
    if (!emulator || !scoreKeeper) return 0;
    std::string error;
    if (!scoreKeeper->saveAtQuit(emulator->memory(), &error)) {
        lastError = "high scores not kept: " + error;
        return -1;
    }
    std::error_code missing;
    if (!std::filesystem::exists(scoreKeeper->savedPath(), missing)) return 0;  // the game has not set its scores up yet
    std::string why;
    std::optional<std::vector<uint8_t>> bytes =
        files::readRegularFile(scoreKeeper->savedPath().string(), highscore::kLargestEntryFile, "the high scores", &why);
    if (!bytes) {
        lastError = "high scores not kept: " + why;
        return -1;
    }
    if (*bytes == scoreBytes) return 0;
    scoreBytes = std::move(*bytes);
    return 1;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* kv_scores_data() { return scoreBytes.data(); }
// The page could not store the bytes last handed out: the next kv_save_scores hands them out again.
EMSCRIPTEN_KEEPALIVE void kv_scores_not_stored() { scoreBytes.clear(); }
EMSCRIPTEN_KEEPALIVE int kv_scores_size() { return static_cast<int>(scoreBytes.size()); }

// The last frame's picture, 224 x 288 pixels of red, green, blue and 255.
EMSCRIPTEN_KEEPALIVE const uint8_t* kv_picture_rgba() {
    if (!emulator) return rgba.data();
    const uint32_t* pixels = emulator->picture();
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        rgba[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgba[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgba[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
        rgba[4 * i + 3] = 255;
    }
    return rgba.data();
}

// The last frame's samples: kv_samples_per_frame() of them, mono, signed 16-bit, 48000 Hz.
EMSCRIPTEN_KEEPALIVE const int16_t* kv_sound() { return emulator ? emulator->sound() : nullptr; }
EMSCRIPTEN_KEEPALIVE int kv_samples_per_frame() { return static_cast<int>(Emulator::kSamplesPerFrame); }

// Saves the state; its bytes (the program's state file) are at kv_state_data().
EMSCRIPTEN_KEEPALIVE int kv_save_state() {
    if (!emulator) return 0;
    stateBytes = emulator->saveState();
    return static_cast<int>(stateBytes.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* kv_state_data() { return stateBytes.data(); }

// Before a kept state's bytes are copied in: 1 when `length` (as the record
// claims it) is more than any state, the program's reason in kv_error().
EMSCRIPTEN_KEEPALIVE int kv_state_too_large(const char* where, double length) {
    if (!(length >= 0)) length = 0;  // not a number: the bytes are judged as they come
    lastError = state::stateTooLarge(where, length >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(length));
    return lastError.empty() ? 0 : 1;
}

// True if loaded; a refused state leaves the machine as it was, the reason in kv_error().
EMSCRIPTEN_KEEPALIVE int kv_load_state(const uint8_t* data, size_t size) {
    if (!emulator) {
        lastError = "no ROM set is running";
        return 0;
    }
    if (kv_state_too_large("the state", static_cast<double>(size))) return 0;
    std::string reason;
    if (emulator->loadState(data, size, &reason)) {
        played.start(replaySetIdentity(identity), std::vector<uint8_t>(data, data + size));
        return 1;
    }
    lastError = reason;
    return 0;
}

// A rewind's step: the state before the last frame shown loaded, that frame
// taken out of the run as played (kv_run_frame_alone shows it again).
EMSCRIPTEN_KEEPALIVE int kv_step_back_to(const uint8_t* data, size_t size) {
    if (!emulator) {
        lastError = "no ROM set is running";
        return 0;
    }
    if (kv_state_too_large("the state", static_cast<double>(size))) return 0;
    std::string reason;
    if (!emulator->loadState(data, size, &reason)) {
        lastError = reason;
        return 0;
    }
    played.dropLastFrame();
    return 1;
}

// Sharing the run as played: its body unpacked (kv_replay_body_size() bytes
// at kv_replay_body()), which the page packs with the browser's raw deflate
// (or not, packing 0), then its link's text around those bytes.
EMSCRIPTEN_KEEPALIVE int kv_replay_body_size() {
    playedBody = replayBody(played.replay());
    return static_cast<int>(playedBody.size());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* kv_replay_body() { return playedBody.data(); }
EMSCRIPTEN_KEEPALIVE const char* kv_replay_text(int packing, const uint8_t* packed, size_t size) {
    replayTextMade = replayText(played.replay().romSet, static_cast<uint8_t>(packing),
                                std::vector<uint8_t>(packed, packed + size));
    return replayTextMade.c_str();
}
EMSCRIPTEN_KEEPALIVE double kv_played_frames() { return static_cast<double>(played.replay().frames); }
EMSCRIPTEN_KEEPALIVE int kv_played_writes() { return static_cast<int>(played.replay().writes.size()); }

// A link (or its text) read, the machine untouched: 1 when it holds a
// replay, which the calls below then describe; 0 with the reason in kv_error().
EMSCRIPTEN_KEEPALIVE int kv_replay_open(const char* link) {
    std::string error;
    std::optional<Replay> replay = decodeReplay(link, &error);
    if (!replay) {
        lastError = error;
        return 0;
    }
    lastRead = std::move(replay);
    lastReadSet = replaySetName(lastRead->romSet);
    return 1;
}
// The set it needs (eight hex digits, as kv_identity names sets).
EMSCRIPTEN_KEEPALIVE const char* kv_replay_set() { return lastReadSet.c_str(); }
// The line saying which set it needs, when the running one is not it ("" when it is).
EMSCRIPTEN_KEEPALIVE const char* kv_replay_refusal() {
    lastError = lastRead ? replaySetRefusal(*lastRead, replaySetIdentity(identity)) : "no replay is open";
    return lastError.c_str();
}
// The replay last read becomes the one played, which the calls below describe
// (one read later and refused leaves it playing).
EMSCRIPTEN_KEEPALIVE void kv_replay_take() { playing = lastRead; }
EMSCRIPTEN_KEEPALIVE double kv_replay_frames() { return playing ? static_cast<double>(playing->frames) : 0; }
// Before frame `frame`: the replay's writes for it put in (kept as played
// too), then bits 0-6 the inputs to hold (as kv_set_inputs takes them), bit 7
// a reset first.
EMSCRIPTEN_KEEPALIVE int kv_replay_before(double frame) {
    if (!playing) return 0;
    const auto at = static_cast<int64_t>(frame);
    if (emulator) {
        for (const ReplayWrite& write : playing->writes) {
            if (write.frame != at) continue;
            writeAsCpu(*emulator->machine().board, write.address, write.bytes.data(), write.bytes.size());
            played.write(write.address, write.bytes.data(), write.bytes.size());
        }
    }
    return replayBitsAt(*playing, at);
}
// The state it starts from: kv_replay_state_size() bytes (0: power-on).
EMSCRIPTEN_KEEPALIVE int kv_replay_state_size() { return playing ? static_cast<int>(playing->startState.size()) : 0; }
EMSCRIPTEN_KEEPALIVE const uint8_t* kv_replay_state() { return playing ? playing->startState.data() : nullptr; }

}  // extern "C"
