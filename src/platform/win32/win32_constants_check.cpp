// Compile-time proof that the platform layer's constants are the system's own
// values, so that flags, messages, keys and results pass through the backend
// unconverted. (All of them but VK_0, VK_A, IDI_APPLICATION and IDC_ARROW,
// which the system's headers give no plain number.) The platform layer's
// values are taken first, under other names, before the system's headers
// define theirs as macros.
#include <cstdint>

#include "platform/win32_constants.h"

#define KELVORAN_SHARED_CONSTANTS(X)                                                                            \
    X(S_OK) X(E_FAIL) X(E_OUTOFMEMORY) X(WM_CREATE) X(WM_DESTROY) X(WM_PAINT) X(WM_CLOSE) X(WM_QUIT)            \
    X(WM_KEYDOWN) X(WM_KEYUP) X(WM_CHAR) X(WM_SYSKEYDOWN) X(WM_SYSKEYUP) X(WM_SYSCHAR) X(WM_APP) X(VK_BACK)     \
    X(VK_TAB) X(VK_CLEAR) X(VK_RETURN) X(VK_SHIFT) X(VK_CONTROL) X(VK_MENU) X(VK_PAUSE) X(VK_CAPITAL)           \
    X(VK_ESCAPE) X(VK_SPACE) X(VK_PRIOR) X(VK_NEXT) X(VK_END) X(VK_HOME) X(VK_LEFT) X(VK_UP) X(VK_RIGHT)        \
    X(VK_DOWN) X(VK_SNAPSHOT) X(VK_INSERT) X(VK_DELETE) X(VK_LWIN) X(VK_RWIN) X(VK_APPS) X(VK_NUMPAD0)          \
    X(VK_MULTIPLY) X(VK_ADD) X(VK_SUBTRACT) X(VK_DECIMAL) X(VK_DIVIDE) X(VK_F1) X(VK_F4) X(VK_F5) X(VK_F6)      \
    X(VK_F7) X(VK_F8) X(VK_F10) X(VK_F12) X(VK_NUMLOCK) X(VK_SCROLL) X(VK_OEM_1) X(VK_OEM_PLUS) X(VK_OEM_COMMA) \
    X(VK_OEM_MINUS) X(VK_OEM_PERIOD) X(VK_OEM_2) X(VK_OEM_3) X(VK_OEM_4) X(VK_OEM_5) X(VK_OEM_6) X(VK_OEM_7)    \
    X(VK_OEM_102) X(CS_VREDRAW) X(CS_HREDRAW) X(CS_DBLCLKS) X(CS_OWNDC) X(WS_POPUP) X(WS_VISIBLE)               \
    X(WS_EX_TOPMOST) X(BLACK_BRUSH) X(SM_CXSCREEN) X(SM_CYSCREEN) X(MB_OK) X(MB_ICONERROR) X(MB_ICONWARNING)    \
    X(MB_ICONMASK) X(IDOK) X(PM_REMOVE) X(SW_HIDE) X(SW_SHOWNORMAL) X(SW_SHOWMINIMIZED) X(SW_SHOWMAXIMIZED)     \
    X(SW_MINIMIZE) X(SW_SHOWMINNOACTIVE) X(DD_OK) X(DDERR_GENERIC) X(DDERR_OUTOFMEMORY) X(DDERR_INVALIDPARAMS)  \
    X(DDERR_SURFACELOST) X(DDERR_WASSTILLDRAWING) X(DDERR_SURFACEBUSY) X(DDERR_NOEXCLUSIVEMODE)                 \
    X(DDSCL_FULLSCREEN) X(DDSCL_ALLOWREBOOT) X(DDSCL_EXCLUSIVE) X(DDSD_CAPS) X(DDSD_HEIGHT) X(DDSD_WIDTH)       \
    X(DDSD_PITCH) X(DDSD_LPSURFACE) X(DDSCAPS_OFFSCREENPLAIN) X(DDSCAPS_PRIMARYSURFACE) X(DDLOCK_WAIT)          \
    X(DDBLTFAST_NOCOLORKEY) X(DDPCAPS_8BIT) X(DDPCAPS_INITIALIZE) X(DDPCAPS_ALLOW256) X(PC_NOCOLLAPSE) X(DS_OK) \
    X(DSERR_GENERIC) X(DSERR_OUTOFMEMORY) X(DSERR_INVALIDPARAM) X(DSERR_NODRIVER) X(DSERR_BUFFERLOST)           \
    X(DSERR_CONTROLUNAVAIL) X(DSSCL_PRIORITY) X(DSBCAPS_CTRLFREQUENCY) X(DSBCAPS_CTRLPAN) X(DSBCAPS_CTRLVOLUME) \
    X(DSBPLAY_LOOPING) X(DSBSTATUS_PLAYING) X(DSBSTATUS_LOOPING) X(DSBLOCK_ENTIREBUFFER) X(DSBVOLUME_MIN)       \
    X(DSBVOLUME_MAX) X(DSBFREQUENCY_ORIGINAL) X(DSBFREQUENCY_MIN) X(WAVE_FORMAT_PCM)

namespace ours {
// The argument after platform:: is macro-expanded, so once WM_CREATE is a system macro this would
// read platform::0x0001 and not compile.
#define KELVORAN_TAKE(name) constexpr long long name##_value = static_cast<long long>(platform::name);
KELVORAN_SHARED_CONSTANTS(KELVORAN_TAKE)
#undef KELVORAN_TAKE
}  // namespace ours

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>
#include <ddraw.h>
#include <dsound.h>

// An operand of ## or # is not expanded, so ours::name##_value still finds the saved copy while
// the plain name in the cast becomes the system's value. Widening to long long makes signedness
// count: E_FAIL as an HRESULT gives -2147467259, but the same bits held unsigned would give
// 2147500037 and fail.
#define KELVORAN_COMPARE(name) \
    static_assert(ours::name##_value == static_cast<long long>(name), #name " differs from the system's value");
KELVORAN_SHARED_CONSTANTS(KELVORAN_COMPARE)
#undef KELVORAN_COMPARE
