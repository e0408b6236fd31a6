// The Windows program: the emulator on Win32, DirectDraw and DirectSound. The
// ROM set is read from the current directory.
#include "app/win_main.h"
#include "platform/win32/win32_platform.h"

int main() {
    platform::Win32Platform host;
    return WinMain(host, host.instance(), nullptr, "", host.showCommand());
}
