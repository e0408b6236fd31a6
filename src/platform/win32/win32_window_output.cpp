/*
 * Draws a picture of fixed size, with message boxes and a pause sign over it, into a window
 * through DirectDraw. showPicture and setOverlay store their part and then call draw, directly or
 * through redraw. draw composes both in an off-screen surface, stretches that onto the primary
 * surface where the window lies, and blackens what is left around it. The surfaces are made when a
 * draw first needs them and released by detach or by attaching another window. handleMessage
 * repaints on size and paint messages and switches full screen on F11 or Alt+Enter.
 */
#include "platform/win32/win32_window_output.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <ddraw.h>

#include <algorithm>

#include "platform/sdl/picture_placement.h"

namespace win32 {

namespace {

constexpr int kTextMargin = 3;          // picture pixels between a message box and the picture's edge
constexpr int kTextHeight = 13;         // the font's cell height in picture pixels
constexpr uint32_t kBoxShade = 0x40;    // how much of the picture shows through a message box (of 256)

HWND handle(void* window) { return static_cast<HWND>(window); }
IDirectDraw* directDrawOf(void* object) { return static_cast<IDirectDraw*>(object); }
IDirectDrawSurface* surfaceOf(void* object) { return static_cast<IDirectDrawSurface*>(object); }

// One colour channel of a pixel format: where its mask starts and how wide it is.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// Counts the zeros below the mask, then the run of ones: 0x07E0 gives shift 5 and bits 6. A zero
// mask has to return early, because the first loop would never end on it.
Channel channelOf(DWORD mask) {
    Channel channel;
    if (mask == 0) return channel;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++channel.shift;
    }
    while ((mask & 1u) != 0) {
        mask >>= 1;
        ++channel.bits;
    }
    return channel;
}

// Fits an 8-bit value to the channel by keeping its top bits. For shift 5 and bits 6, 200 becomes
// 200 >> 2 = 50, then 50 << 5 = 1600. A channel the format lacks adds nothing.
DWORD place(uint32_t value8, const Channel& channel) {
    if (channel.bits == 0) return 0;
    const uint32_t scaled = channel.bits >= 8 ? value8 << (channel.bits - 8) : value8 >> (8 - channel.bits);
    return static_cast<DWORD>(scaled) << channel.shift;
}

HFONT messageFont() {
    // Made once at first use and shared by measuring and drawing. The negative height, -11 here,
    // asks for the height of the characters and not of the cell. Without antialiasing the text is
    // plain white pixels with no blended edges.
    static HFONT font = CreateFontA(-kTextHeight + 2, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                    DEFAULT_PITCH | FF_SWISS, "Tahoma");
    return font;
}

// Where each message's box goes, newest lowest, measured with the message font.
std::vector<RECT> messageBoxes(const std::vector<std::string>& messages) {
    std::vector<RECT> boxes(messages.size());
    HDC measuring = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(measuring, messageFont());
    int bottom = WindowOutput::kPictureHeight - kTextMargin;
    // The test comes before the decrement, so the unsigned index stops after 0 and an empty list
    // is never entered.
    for (size_t i = messages.size(); i-- > 0;) {
        // Four margins: one on each side outside the box and one on each side inside it, where
        // drawText insets the text. The widths have to match, or the text would wrap differently
        // from how it was measured.
        RECT text{0, 0, WindowOutput::kPictureWidth - 4 * kTextMargin, 0};
        // DT_CALCRECT draws nothing and only extends the rectangle to the height of the wrapped
        // text. DT_NOPREFIX keeps an ampersand as a character.
        DrawTextA(measuring, messages[i].c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        const int height = std::max<int>(text.bottom - text.top, kTextHeight) + 2;
        boxes[i] = RECT{kTextMargin, bottom - height, WindowOutput::kPictureWidth - kTextMargin, bottom};
        bottom -= height + 1;
    }
    // The shared font must not be left selected in a context that is about to be deleted.
    SelectObject(measuring, previous);
    DeleteDC(measuring);
    return boxes;
}

void shade(std::vector<uint32_t>& pixels, const RECT& box) {
    // Clipped to the picture, since enough messages push the upper boxes past the top edge, and
    // their rows would index outside the pixels.
    for (int y = std::max<int>(box.top, 0); y < std::min<int>(box.bottom, WindowOutput::kPictureHeight); ++y) {
        for (int x = std::max<int>(box.left, 0); x < std::min<int>(box.right, WindowOutput::kPictureWidth); ++x) {
            uint32_t& pixel = pixels[static_cast<size_t>(y) * WindowOutput::kPictureWidth + x];
            // Multiplied before the shift, so precision is lost only at the end: 200 * 64 >> 8 =
            // 50, a quarter of the brightness.
            const uint32_t r = ((pixel >> 16) & 0xFF) * kBoxShade >> 8;
            const uint32_t g = ((pixel >> 8) & 0xFF) * kBoxShade >> 8;
            const uint32_t b = (pixel & 0xFF) * kBoxShade >> 8;
            pixel = (r << 16) | (g << 8) | b;
        }
    }
}

RECT pauseBox() { return RECT{WindowOutput::kPictureWidth / 2 - 30, kTextMargin, WindowOutput::kPictureWidth / 2 + 30,
                              kTextMargin + kTextHeight + 2}; }

}  // namespace

WindowOutput::~WindowOutput() { detach(); }

void WindowOutput::attach(void* window, bool fullScreen, int scale) {
    // The clipper and the cooperative level are bound to the window, so another window needs new
    // surfaces; attaching the same one again keeps them.
    if (window_ != window) releaseSurfaces();
    window_ = window;
    fullScreen_ = fullScreen;
    scale_ = scale;
    // Last, because resizing can send WM_SIZE from inside this call, and the redraw it causes
    // reads the window, mode and scale set above.
    shape();
}

void WindowOutput::detach() {
    releaseSurfaces();
    window_ = nullptr;
}

void WindowOutput::setFullScreen(bool fullScreen) {
    if (window_ == nullptr || fullScreen == fullScreen_) return;
    fullScreen_ = fullScreen;
    shape();
}

void WindowOutput::shape() {
    HWND window = handle(window_);
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(monitor, &info);
    if (fullScreen_) {
        // A changed style shows on the frame only after a SetWindowPos with SWP_FRAMECHANGED, so
        // the two calls belong together, here and in the window case.
        SetWindowLongPtrA(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        const RECT& screen = info.rcMonitor;
        SetWindowPos(window, HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left,
                     screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        // ShowCursor counts its calls, so cursorHidden_ makes sure that a repeated shape in the
        // same mode neither hides nor shows twice.
        if (!cursorHidden_) ShowCursor(FALSE);
        cursorHidden_ = true;
    } else {
        const RECT& work = info.rcWork;
        int scale = scale_;
        if (scale <= 0) {
            // The largest whole scale that leaves room for the desktop's panels.
            scale = platform::largestWholeScale((work.right - work.left) * 9 / 10, (work.bottom - work.top) * 9 / 10,
                                                kPictureWidth, kPictureHeight);
            // On a desktop too small for even one picture the window still gets scale 1.
            scale = std::max(scale, 1);
        }
        const DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        SetWindowLongPtrA(window, GWL_STYLE, style);
        SetWindowLongPtrA(window, GWL_EXSTYLE, 0);
        // The scale is meant for the client area. AdjustWindowRectEx grows the rectangle by the
        // border and title, moving its left and top below zero, so the size is taken from
        // differences.
        RECT frame{0, 0, kPictureWidth * scale, kPictureHeight * scale};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        // Centred in the work area. A window wider than it would start left of it, so the offset
        // stops at 0: 1000 wide with a window of 1200 gives -100, taken as 0.
        const int x = work.left + std::max<int>(0, ((work.right - work.left) - width) / 2);
        const int y = work.top + std::max<int>(0, ((work.bottom - work.top) - height) / 2);
        SetWindowPos(window, HWND_NOTOPMOST, x, y, width, height, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
        if (cursorHidden_) ShowCursor(TRUE);
        cursorHidden_ = false;
    }
    redraw();
}

bool WindowOutput::makeSurfaces() {
    // picture_ is made last, so when it is set the other objects exist too.
    if (picture_ != nullptr) return true;
    if (window_ == nullptr) return false;
    IDirectDraw* directDraw = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &directDraw, nullptr))) return false;
    // Each object is stored in its member as soon as it exists, so that releaseSurfaces can free
    // the part already built when a later step fails. The next draw then starts again from
    // nothing.
    directDraw_ = directDraw;
    if (FAILED(directDraw->SetCooperativeLevel(handle(window_), DDSCL_NORMAL))) return releaseSurfaces(), false;

    DDSURFACEDESC primary{};
    primary.dwSize = sizeof primary;
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* primarySurface = nullptr;
    if (FAILED(directDraw->CreateSurface(&primary, &primarySurface, nullptr))) return releaseSurfaces(), false;
    primary_ = primarySurface;

    IDirectDrawClipper* clipper = nullptr;
    if (FAILED(directDraw->CreateClipper(0, &clipper, nullptr))) return releaseSurfaces(), false;
    clipper_ = clipper;
    // With the clipper following the window, a Blt to the primary surface touches only the
    // window's visible part and does not paint over other windows in front.
    clipper->SetHWnd(0, handle(window_));
    primarySurface->SetClipper(clipper);

    // In the desktop's format (no pixel format given), so the Blt only stretches.
    DDSURFACEDESC offscreen{};
    offscreen.dwSize = sizeof offscreen;
    offscreen.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    offscreen.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    offscreen.dwWidth = kPictureWidth;
    offscreen.dwHeight = kPictureHeight;
    IDirectDrawSurface* pictureSurface = nullptr;
    if (FAILED(directDraw->CreateSurface(&offscreen, &pictureSurface, nullptr))) return releaseSurfaces(), false;
    picture_ = pictureSurface;
    return true;
}

void WindowOutput::releaseSurfaces() {
    if (picture_ != nullptr) surfaceOf(picture_)->Release();
    if (primary_ != nullptr) surfaceOf(primary_)->Release();
    if (clipper_ != nullptr) static_cast<IDirectDrawClipper*>(clipper_)->Release();
    // The DirectDraw object goes after everything made from it. The members are then cleared, so a
    // second call, such as detach followed by the destructor, releases nothing twice.
    if (directDraw_ != nullptr) directDrawOf(directDraw_)->Release();
    picture_ = primary_ = clipper_ = directDraw_ = nullptr;
}

void WindowOutput::showPicture(const uint32_t* pixels) {
    // Copied, so that the window can be repainted or the overlay changed when no new picture
    // comes; the caller's buffer has to hold a full picture.
    pixels_.assign(pixels, pixels + static_cast<size_t>(kPictureWidth) * kPictureHeight);
    draw();
}

void WindowOutput::setOverlay(OverlayText overlay) {
    overlay_ = std::move(overlay);
    redraw();
}

bool WindowOutput::fillSurface() {
    // Shading works on a copy. Done on pixels_ itself, it would darken the boxes further at each
    // redraw of the same picture.
    std::vector<uint32_t> shown = pixels_;
    const std::vector<RECT> boxes = messageBoxes(overlay_.messages);
    for (const RECT& box : boxes) shade(shown, box);
    if (overlay_.paused) shade(shown, pauseBox());

    IDirectDrawSurface* surface = surfaceOf(picture_);
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof locked;
    HRESULT result = surface->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    // A lost surface is restored and locked once more. Its old contents do not matter, as all its
    // pixels are written below; a second failure skips this draw.
    if (result == DDERR_SURFACELOST && SUCCEEDED(surface->Restore()))
        result = surface->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    if (FAILED(result)) return false;
    const DDPIXELFORMAT& format = locked.ddpfPixelFormat;
    const Channel red = channelOf(format.dwRBitMask);
    const Channel green = channelOf(format.dwGBitMask);
    const Channel blue = channelOf(format.dwBBitMask);
    const int bytes = static_cast<int>(format.dwRGBBitCount / 8);
    for (int y = 0; y < kPictureHeight; ++y) {
        // Rows are lPitch bytes apart, which can be more than the pixels of a row take.
        auto* row = static_cast<uint8_t*>(locked.lpSurface) + static_cast<ptrdiff_t>(y) * locked.lPitch;
        for (int x = 0; x < kPictureWidth; ++x) {
            const uint32_t pixel = shown[static_cast<size_t>(y) * kPictureWidth + x];
            const DWORD value = place((pixel >> 16) & 0xFF, red) | place((pixel >> 8) & 0xFF, green) |
                                place(pixel & 0xFF, blue);
            // Lowest byte first, as many as the format has: in a 16-bit format 0x07E0 is stored as
            // E0, 07.
            for (int i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    surface->Unlock(nullptr);

    if (!overlay_.messages.empty() || overlay_.paused) {
        HDC context = nullptr;
        // Asked for only after Unlock, because a locked surface gives out no device context. If it
        // fails, the shaded boxes are shown without their text.
        if (SUCCEEDED(surface->GetDC(&context))) {
            drawText(context);
            surface->ReleaseDC(context);
        }
    }
    return true;
}

void WindowOutput::drawText(void* deviceContext) {
    HDC context = static_cast<HDC>(deviceContext);
    HGDIOBJ previous = SelectObject(context, messageFont());
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, RGB(255, 255, 255));
    const std::vector<RECT> boxes = messageBoxes(overlay_.messages);
    for (size_t i = 0; i < boxes.size(); ++i) {
        RECT text = boxes[i];
        // The inner margin that messageBoxes allowed for: kTextMargin at each side, and the two
        // extra rows split between top and bottom.
        InflateRect(&text, -kTextMargin, -1);
        DrawTextA(context, overlay_.messages[i].c_str(), -1, &text, DT_WORDBREAK | DT_NOPREFIX);
    }
    if (overlay_.paused) {
        RECT box = pauseBox();
        DrawTextA(context, "PAUSED", -1, &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    SelectObject(context, previous);
}

void WindowOutput::redraw() {
    // draw alone leaves the black borders as they are; clearing this has them painted again, which
    // is needed once the window has changed or been uncovered.
    bandsDrawn_ = false;
    draw();
}

void WindowOutput::draw() {
    // The surfaces are tried last, so none are made before there is a window and a picture to
    // show.
    if (window_ == nullptr || pixels_.empty() || !makeSurfaces()) return;
    if (!fillSurface()) return;
    HWND window = handle(window_);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    // The primary surface covers the desktop, so the client area's corner is needed in screen
    // coordinates, and both the picture and the bands are offset by it.
    ClientToScreen(window, &origin);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // A minimised window has an empty client area and nothing to draw into.
    if (width <= 0 || height <= 0) return;
    const platform::PicturePlacement placement =
        platform::placePicture(width, height, kPictureWidth, kPictureHeight, fullScreen_ ? 0 : scale_);

    IDirectDrawSurface* primary = surfaceOf(primary_);
    const RECT picture{origin.x + placement.x, origin.y + placement.y, origin.x + placement.x + placement.width,
                       origin.y + placement.y + placement.height};
    HRESULT result = primary->Blt(const_cast<RECT*>(&picture), surfaceOf(picture_), nullptr, DDBLT_WAIT, nullptr);
    if (result == DDERR_SURFACELOST && SUCCEEDED(primary->Restore()))
        result = primary->Blt(const_cast<RECT*>(&picture), surfaceOf(picture_), nullptr, DDBLT_WAIT, nullptr);

    // Black around it: the four bands the picture leaves, once for each
    // shape of the window (every Blt to the primary surface costs a whole
    // update of it on some systems).
    if (FAILED(result) || bandsDrawn_) return;
    bandsDrawn_ = true;
    DDBLTFX black{};
    black.dwSize = sizeof black;
    black.dwFillColor = 0;
    // The upper and lower bands take the full width and the side bands only the picture's rows, so
    // none overlap. A 960 x 600 picture at 20, 50 in a 1000 x 700 client area leaves 1000 x 50
    // above and below and 20 x 600 at each side.
    const RECT bands[] = {
        {origin.x, origin.y, origin.x + width, picture.top},
        {origin.x, picture.bottom, origin.x + width, origin.y + height},
        {origin.x, picture.top, picture.left, picture.bottom},
        {picture.right, picture.top, origin.x + width, picture.bottom},
    };
    for (const RECT& band : bands) {
        // Where the picture reaches the edge the band is empty and costs no Blt.
        if (band.right <= band.left || band.bottom <= band.top) continue;
        primary->Blt(const_cast<RECT*>(&band), nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &black);
    }
}

bool WindowOutput::handleMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                 intptr_t* result) {
    if (window_ == nullptr || window != window_) return false;
    // Bit 29 of a key message's lParam is set while Alt is held down.
    const bool altHeld = (lParam & (1 << 29)) != 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam != VK_F11) return false;
        // The high bit of GetKeyState means the key is down. F11 together with Ctrl, Shift or Alt
        // is not taken here and stays with the window's own handling.
        if ((GetKeyState(VK_CONTROL) | GetKeyState(VK_SHIFT) | GetKeyState(VK_MENU)) & 0x8000) return false;
        // Bit 30 says the key was already down, so holding F11 switches once and does not flip
        // with each repeat. Repeats and the key's release are still taken, so the window's own
        // handling sees none of them.
        if (message == WM_KEYDOWN && (lParam & (1 << 30)) == 0) setFullScreen(!fullScreen_);
        *result = 0;
        return true;
    case WM_SYSKEYDOWN:
        if (wParam != VK_RETURN || !altHeld) return false;
        if ((lParam & (1 << 30)) == 0) setFullScreen(!fullScreen_);
        *result = 0;
        return true;
    case WM_SYSCHAR:
        if (wParam != '\r') return false;  // no beep for Alt+Enter
        *result = 0;
        return true;
    case WM_SIZE:
        redraw();
        // Not taken, so the window's own procedure still learns of the new size.
        return false;
    case WM_ERASEBKGND:
        *result = 1;  // the bands are painted black with the picture
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // Nothing is drawn with this context. The pair marks the window as painted; without it the
        // system would keep sending WM_PAINT.
        BeginPaint(handle(window), &paint);
        EndPaint(handle(window), &paint);
        redraw();
        *result = 0;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace win32
