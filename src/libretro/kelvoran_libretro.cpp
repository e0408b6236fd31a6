// The libretro core: the frontend's calls translated into the Emulator's.
//
// Controls (RetroPad of port 1): the D-pad is the joystick, Start is button 1,
// Select is button 3 and B is button 2. Each frame reads them in that order
// (up, down, left, right, Start, Select, B), one input_state call each, which
// is the order an input movie records them in.
//
// Every frontend callback is used only once it has been set: without input
// callbacks the controls read as released, without a video or audio callback
// that output is left out, and without an environment nothing can be loaded
// (the picture's pixel format cannot be agreed).
#include <libretro.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/rom_set_choice.h"
#include "emulator/emulator.h"
#include "libretro/content_path.h"

namespace {

retro_environment_t environment;
retro_video_refresh_t videoRefresh;
retro_audio_sample_t audioSample;
retro_audio_sample_batch_t audioBatch;
retro_input_poll_t inputPoll;
retro_input_state_t inputState;
retro_log_printf_t logPrintf;
std::unique_ptr<Emulator> emulator;
std::string loadedRomSet;  // the running game's
std::vector<int16_t> stereo(Emulator::kSamplesPerFrame * 2);

void log(retro_log_level level, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (logPrintf != nullptr) logPrintf(level, "%s\n", text);
    else std::fprintf(stderr, "[Kelvoran] %s\n", text);
}

bool held(unsigned id) { return inputState != nullptr && inputState(0, RETRO_DEVICE_JOYPAD, 0, id) != 0; }

// The frame's sound to whichever audio callback the frontend gave: the
// board's one channel on both sides.
void playSound(const int16_t* mono) {
    if (audioBatch != nullptr) {
        for (size_t i = 0; i < Emulator::kSamplesPerFrame; ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
        // A frontend may take a batch in parts; one that takes nothing gets no more this frame.
        for (size_t done = 0, taken = 1; done < Emulator::kSamplesPerFrame && taken > 0; done += taken)
            taken = audioBatch(stereo.data() + 2 * done, Emulator::kSamplesPerFrame - done);
    } else if (audioSample != nullptr) {
        for (size_t i = 0; i < Emulator::kSamplesPerFrame; ++i) audioSample(mono[i], mono[i]);
    }
}

// Why the set cannot be opened, from a trial read of the whole set on a Board
// of its own, so that a refused set leaves a running game as it is; empty
// when it reads.
std::string refusalOf(const std::string& romSet) {
    try {
        Board trial(romSet.c_str());
    } catch (const char* message) {
        return message;
    } catch (const std::bad_alloc&) {
        return "Error allocating memory block";
    }
    return {};
}

}  // namespace

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t callback) {
    environment = callback;
    retro_log_callback logging{};
    logPrintf = environment != nullptr && environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log
                                                                                                   : nullptr;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t callback) { videoRefresh = callback; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t callback) { audioSample = callback; }
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t callback) { audioBatch = callback; }
RETRO_API void retro_set_input_poll(retro_input_poll_t callback) { inputPoll = callback; }
RETRO_API void retro_set_input_state(retro_input_state_t callback) { inputState = callback; }
RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

RETRO_API void retro_init() {}
RETRO_API void retro_deinit() { emulator.reset(); }

RETRO_API void retro_get_system_info(retro_system_info* info) {
    std::memset(info, 0, sizeof *info);
    info->library_name = "Kelvoran";
    info->library_version = "1.0";
    info->valid_extensions = kContentExtensions;
    // The core reads the set itself, zip or folder, so it needs the path and
    // the archive as it is.
    info->need_fullpath = true;
    info->block_extract = true;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
    std::memset(info, 0, sizeof *info);
    info->geometry.base_width = info->geometry.max_width = Emulator::kPictureWidth;
    info->geometry.base_height = info->geometry.max_height = Emulator::kPictureHeight;
    info->geometry.aspect_ratio = static_cast<float>(Emulator::kPictureWidth) / Emulator::kPictureHeight;
    info->timing.fps = Emulator::kFramesPerSecond;
    info->timing.sample_rate = Emulator::kSampleRate;
}

RETRO_API bool retro_load_game(const retro_game_info* game) {
    if (environment == nullptr) {
        log(RETRO_LOG_ERROR, "the frontend set no environment callback: the picture's pixel format cannot be agreed");
        return false;
    }
    if (game == nullptr || game->path == nullptr || game->path[0] == '\0') {
        log(RETRO_LOG_ERROR, "Kelvoran needs a ROM set: a zip archive or one of the set's files in its folder");
        return false;
    }
    retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
    if (!environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
        log(RETRO_LOG_ERROR, "the frontend does not take XRGB8888 pictures");
        return false;
    }
    static const retro_input_descriptor descriptors[] = {
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Up"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Down"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Left"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Right"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Button 1"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Button 2"},
        {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Button 3"},
        {0, 0, 0, 0, nullptr},
    };
    environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, const_cast<retro_input_descriptor*>(descriptors));

    // The program's own rule: one of the nine files stands for its folder,
    // anything else is the set as named (a folder, or else an archive), so a
    // path the program refuses is refused here with the same message.
    const std::string romSet = romSetToOpen(game->path, {});
    std::string error = refusalOf(romSet);
    if (error.empty()) {
        // The CPU core is one per process, so the running game goes before the
        // new one opens. Should the open fail even so (memory, or the files
        // changed since the trial), the running game is opened again from its
        // set and its state.
        std::vector<uint8_t> running = emulator != nullptr ? emulator->saveState() : std::vector<uint8_t>();
        emulator.reset();
        emulator = Emulator::open(romSet, &error);
        if (emulator != nullptr) {
            loadedRomSet = romSet;
            return true;
        }
        std::string ignored;
        if (!running.empty()) emulator = Emulator::open(loadedRomSet, &ignored);
        if (emulator != nullptr && !emulator->loadState(running.data(), running.size(), &ignored)) emulator.reset();
    }
    // The message, then the file and the reason: one log line each.
    for (size_t start = 0, end; start <= error.size(); start = end + 1) {
        end = std::min(error.find('\n', start), error.size());
        log(RETRO_LOG_ERROR, "%s", error.substr(start, end - start).c_str());
    }
    return false;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game() { emulator.reset(); }
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }

RETRO_API void retro_reset() {
    if (emulator != nullptr) emulator->reset();
}

RETRO_API void retro_run() {
    if (emulator == nullptr) return;
    if (inputPoll != nullptr) inputPoll();
    BoardInputs inputs;
    inputs.up = held(RETRO_DEVICE_ID_JOYPAD_UP);
    inputs.down = held(RETRO_DEVICE_ID_JOYPAD_DOWN);
    inputs.left = held(RETRO_DEVICE_ID_JOYPAD_LEFT);
    inputs.right = held(RETRO_DEVICE_ID_JOYPAD_RIGHT);
    inputs.button1 = held(RETRO_DEVICE_ID_JOYPAD_START);
    inputs.button3 = held(RETRO_DEVICE_ID_JOYPAD_SELECT);
    inputs.button2 = held(RETRO_DEVICE_ID_JOYPAD_B);
    emulator->setInputs(inputs);
    emulator->runFrame();

    if (videoRefresh != nullptr) {
        videoRefresh(emulator->picture(), Emulator::kPictureWidth, Emulator::kPictureHeight,
                     Emulator::kPictureWidth * sizeof(uint32_t));
    }
    playSound(emulator->sound());
}

RETRO_API size_t retro_serialize_size() { return emulator != nullptr ? emulator->stateSize() : 0; }

RETRO_API bool retro_serialize(void* data, size_t size) {
    if (emulator == nullptr || data == nullptr) return false;
    std::vector<uint8_t> state = emulator->saveState();
    if (state.empty() || state.size() > size) return false;
    std::memcpy(data, state.data(), state.size());
    return true;
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
    if (emulator == nullptr) return false;
    std::string reason;
    if (emulator->loadState(static_cast<const uint8_t*>(data), size, &reason)) return true;
    log(RETRO_LOG_WARN, "state not loaded: %s", reason.c_str());
    return false;
}

RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }
