// The built core's entry points, looked up by name in the shared object as a
// frontend opens it (dlopen). The library stays open for the process's life.
#pragma once

#include <dlfcn.h>
#include <libretro.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

struct CoreLibrary {
    void* library = dlopen(KELVORAN_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
    template <typename Function>
    Function* entry(const char* name) {
        if (library == nullptr) throw std::runtime_error(dlerror());
        void* symbol = dlsym(library, name);
        if (symbol == nullptr) throw std::runtime_error(std::string("no ") + name);
        return reinterpret_cast<Function*>(symbol);
    }
    decltype(&retro_init) init = entry<void()>("retro_init");
    decltype(&retro_deinit) deinit = entry<void()>("retro_deinit");
    decltype(&retro_set_environment) setEnvironment = entry<void(retro_environment_t)>("retro_set_environment");
    decltype(&retro_set_video_refresh) setVideo = entry<void(retro_video_refresh_t)>("retro_set_video_refresh");
    decltype(&retro_set_audio_sample) setAudioSample = entry<void(retro_audio_sample_t)>("retro_set_audio_sample");
    decltype(&retro_set_audio_sample_batch) setAudio =
        entry<void(retro_audio_sample_batch_t)>("retro_set_audio_sample_batch");
    decltype(&retro_set_input_poll) setPoll = entry<void(retro_input_poll_t)>("retro_set_input_poll");
    decltype(&retro_set_input_state) setInput = entry<void(retro_input_state_t)>("retro_set_input_state");
    decltype(&retro_load_game) loadGame = entry<bool(const retro_game_info*)>("retro_load_game");
    decltype(&retro_unload_game) unloadGame = entry<void()>("retro_unload_game");
    decltype(&retro_run) run = entry<void()>("retro_run");
    decltype(&retro_serialize_size) serializeSize = entry<size_t()>("retro_serialize_size");
    decltype(&retro_serialize) serialize = entry<bool(void*, size_t)>("retro_serialize");

    bool load(const std::string& path) {
        retro_game_info game{};
        game.path = path.c_str();
        return loadGame(&game);
    }
};

// A line the core logs, as printf would write it.
inline std::string logText(const char* format, va_list arguments) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}

// The environment of a plain frontend: the core gets `log` for its log and
// may set its pixel format and input descriptors; everything else is refused.
inline bool answerEnvironment(unsigned command, void* data, retro_log_printf_t log) {
    switch (command) {
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = log;
        return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
        return true;
    default:
        return false;
    }
}

