// The platform the running program was started on. WinMain sets it before it
// creates the window, so that WindowProc, which the window system calls with
// only the message, can reach the window services.
#pragma once

#include "platform/platform.h"

extern platform::Platform* appPlatform;
