// Program entry and the window procedure, written against the platform layer so
// the same start-up, message loop and key handling run on every backend.
#pragma once

#include "platform/platform.h"

inline constexpr const char* kWindowTitle = "Kelvoran";

// Runs the emulator on `platform` until it quits; returns the exit code: the
// quit message's code after a normal quit, kStartupExitCode when the emulator
// could not start (after showing why). romDirectory: a folder or a .zip
// archive; null: the ROM set is read from the current directory.
int WinMain(platform::Platform& platform, platform::HINSTANCE instance, platform::HINSTANCE previousInstance,
            const char* commandLine, int showCommand, const char* romDirectory = nullptr);

platform::LRESULT WindowProc(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                             platform::LPARAM lParam);
