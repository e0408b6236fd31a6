// Stand-ins for the Board, CpuDriver, Renderer, SoundDevice and Display with
// their real signatures, linked in place of the real ones. Each call is written
// to one shared list of events, so a test sees the Machine's order of work, and
// any step can be made to fail or to return a chosen outcome.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_counter.h"
#include "platform/headless/headless_window_system.h"
#include "video/display.h"

namespace fake {

struct Script {
    std::vector<std::string> events;
    std::string throwAt;  // "Board", "createDisplay", "createSurfaces", "SoundDevice", "uploadPalette"
    bool throwBadAlloc = false;
    PresentOutcome outcome = PresentOutcome::Presented;
    std::vector<int32_t> frameRates;  // the rate handed to each presentFrame
    std::function<void()> onRunSlice;   // runs at the start of each CPU slice
    std::function<void(const std::string&)> beforeStep;  // runs before each step that can fail
};

extern Script script;

// Clears the script and the process-wide machine state.
void reset();

// The message each failing step throws.
std::string messageFor(const std::string& step);

// The headless window system and counter without any display or sound device:
// the stand-ins above never ask for one.
class TestPlatform : public platform::Platform {
public:
    platform::WindowSystem& windowSystem() override { return windows; }
    platform::PerformanceCounter& performanceCounter() override { return counter; }
    platform::HRESULT DirectDrawCreate(const void*, platform::IDirectDraw** directDraw, void*) override {
        *directDraw = nullptr;
        return platform::E_FAIL;
    }
    platform::HRESULT DirectSoundCreate(const void*, platform::IDirectSound** directSound, void*) override {
        *directSound = nullptr;
        return platform::E_FAIL;
    }

    platform::FaultInjector faults;
    platform::CallLog calls;
    platform::HeadlessWindowSystem windows{faults, calls};
    platform::HeadlessCounter counter;
};

}  // namespace fake
