// An SDL host on SDL's dummy video and audio drivers, with one window whose
// procedure records every message it gets and passes it on to the default
// handling (posting the quit message on WM_DESTROY, as the program does).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_window_system.h"

namespace platform {

struct SeenMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class SdlTestHost : public testing::Test {
protected:
    static inline std::vector<SeenMessage> seen;
    static inline SdlWindowSystem* system = nullptr;
    static inline LRESULT createResult = 0;

    static LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        seen.push_back({window, message, wParam, lParam});
        if (message == WM_CREATE) return createResult;
        if (message == WM_DESTROY) {
            system->PostQuitMessage(0);
            return 0;
        }
        return system->DefWindowProcA(window, message, wParam, lParam);
    }

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        host = std::make_unique<SdlPlatform>(settings);
        system = &host->windows();
        seen.clear();
        createResult = 0;
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.lpszClassName = "WINDOW_CLASS";
        ASSERT_TRUE(system->RegisterClassExA(windowClass));
    }

    void TearDown() override {
        host.reset();
        system = nullptr;
    }

    // A visible popup window; the messages of its creation are drained. At 0, 0
    // a window as large as the screen is a full-screen one.
    HWND createWindow(int width, int height, int x = 0) {
        const HWND window = system->CreateWindowExA(WS_EX_TOPMOST, "WINDOW_CLASS", "Kelvoran", WS_POPUP | WS_VISIBLE,
                                                    x, 0, width, height, nullptr, nullptr, nullptr, nullptr);
        drainAndDispatch();
        seen.clear();
        return window;
    }

    void drainAndDispatch() {
        MSG message;
        while (system->PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            system->DispatchMessageA(&message);
        }
    }

    SdlSettings settings;  // as the player asked: set before SetUp
    std::unique_ptr<SdlPlatform> host;
};

}  // namespace platform
