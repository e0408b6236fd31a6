/*
 * Implements the DirectDraw interfaces over plain memory, with a SoftScreen as the monitor.
 * createSoftDirectDraw makes the shared SoftDevice state, and each surface and palette holds a
 * shared_ptr to it, so they can still answer calls after the DirectDraw object is gone. A program
 * sets the cooperative level, then the mode, then creates the primary surface; pixels reach the
 * picture through Lock or BltFast, and only BltFast reports a present. Interface methods other
 * than Release log, then ask for an injected fault, then check their arguments, so a refused call
 * is still logged.
 */
#include "platform/soft/soft_direct_draw.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// ---------------------------------------------------------------------------
// SoftScreen

SoftScreen::SoftScreen() : picture_(static_cast<size_t>(kPitch) * kHeight, 0) {}

// Only a real change is counted: setting the mode twice in a row raises modeSetCount_ once, and a
// switch back while already in the desktop mode raises nothing.
void SoftScreen::setExclusiveMode(bool on) {
    if (on == exclusiveMode_) return;
    exclusiveMode_ = on;
    if (on) {
        ++modeSetCount_;
    } else {
        ++modeRestoreCount_;
    }
}

void SoftScreen::showPalette(const PALETTEENTRY* entries) {
    hasPalette_ = entries != nullptr;
    // The monitor keeps showing the last colours when the palette goes away.
    if (entries != nullptr) std::memcpy(palette_, entries, sizeof(palette_));
}

// The count goes up before the hook runs, so a hook that reads presentCount during the first copy
// sees 1.
void SoftScreen::presented() {
    ++presentCount_;
    if (presentHook_) presentHook_(*this);
}

namespace {

// What the DirectDraw object and everything it made share. Outlives the
// DirectDraw object while any surface or palette still refers to it.
struct SoftDevice {
    SoftScreen& screen;
    FaultInjector* faults;
    CallLog* calls;
    // Cleared by the last IDirectDraw::Release. From then on Lock, BltFast and Restore answer
    // DDERR_GENERIC, while Unlock, SetPalette and the palette methods still work.
    bool alive = true;           // the DirectDraw object has not been released
    bool exclusiveLevel = false; // SetCooperativeLevel with DDSCL_EXCLUSIVE
    // Becomes true with any accepted level and is enough for off-screen surfaces; the primary asks
    // for modeSet, which in turn needs exclusiveLevel.
    bool cooperativeLevelSet = false;
    bool modeSet = false;        // this device switched the screen to 640 x 480 x 8
    bool primaryExists = false;

    std::optional<HRESULT> fault(std::string_view operation) const {
        return faults != nullptr ? faults->take(operation) : std::nullopt;
    }

    void log(std::string_view name) const {
        if (calls != nullptr && calls->enabled()) calls->record(std::string(name));
    }

    void log(std::string_view name, std::string_view note) const {
        if (calls == nullptr || !calls->enabled()) return;
        std::string entry(name);
        entry += ' ';
        entry += note;
        calls->record(std::move(entry));
    }
};

// Two counts with different jobs: references_ decides when the object is destroyed, and
// primaryAttachments_ decides whether its colours are sent to the screen. An off-screen surface
// raises only the first.
class SoftPalette final : public IDirectDrawPalette {
public:
    SoftPalette(std::shared_ptr<SoftDevice> device, const PALETTEENTRY* initial) : device_(std::move(device)) {
        if (initial != nullptr) std::memcpy(entries_, initial, sizeof(entries_));
    }

    HRESULT SetEntries(DWORD flags, DWORD startingEntry, DWORD count, const PALETTEENTRY* entries) override {
        device_->log("IDirectDrawPalette::SetEntries", std::to_string(startingEntry) + " " + std::to_string(count));
        if (auto result = device_->fault("IDirectDrawPalette::SetEntries")) return *result;
        if (flags != 0 || entries == nullptr || !inRange(startingEntry, count)) return DDERR_INVALIDPARAMS;
        std::memcpy(entries_ + startingEntry, entries, count * sizeof(PALETTEENTRY));
        // The whole table goes to the screen, not just the changed range, because showPalette
        // copies all 256 entries. A palette that is not on a primary surface changes without
        // touching the screen.
        if (primaryAttachments_ > 0) device_->screen.showPalette(entries_);
        return DD_OK;
    }

    HRESULT GetEntries(DWORD flags, DWORD startingEntry, DWORD count, PALETTEENTRY* entries) override {
        device_->log("IDirectDrawPalette::GetEntries", std::to_string(startingEntry) + " " + std::to_string(count));
        if (auto result = device_->fault("IDirectDrawPalette::GetEntries")) return *result;
        if (flags != 0 || entries == nullptr || !inRange(startingEntry, count)) return DDERR_INVALIDPARAMS;
        std::memcpy(entries, entries_ + startingEntry, count * sizeof(PALETTEENTRY));
        return DD_OK;
    }

    DWORD Release() override {
        device_->log("IDirectDrawPalette::Release");
        return dropReference();
    }

    // A surface that holds the palette keeps it alive.
    void addReference() { ++references_; }
    // Shared by the caller's Release and by surfaces letting go, so that only the former is
    // logged. The object may be gone on return and must not be used afterwards.
    DWORD dropReference() {
        const DWORD left = --references_;
        if (left == 0) delete this;
        return left;
    }

    void attachToPrimary() {
        ++primaryAttachments_;
        device_->screen.showPalette(entries_);
    }
    void detachFromPrimary() {
        if (--primaryAttachments_ == 0) device_->screen.showPalette(nullptr);
    }

private:
    ~SoftPalette() override = default;

    // Testing count against 256 - start avoids the wrap that start + count could have in 32 bits.
    // Start 250 allows a count up to 6; start 256 is refused even with count 0.
    static bool inRange(DWORD start, DWORD count) { return start < 256 && count <= 256 - start; }

    std::shared_ptr<SoftDevice> device_;
    PALETTEENTRY entries_[256] = {};
    DWORD references_ = 1;
    int primaryAttachments_ = 0;
};

// Lock and BltFast test the alive flag, then loss, then the lock, so a surface that is both lost
// and locked reports DDERR_SURFACELOST.
class SoftSurface final : public IDirectDrawSurface {
public:
    enum class Kind { Primary, Offscreen };

    // Throws std::bad_alloc when the off-screen memory cannot be had.
    SoftSurface(std::shared_ptr<SoftDevice> device, Kind kind)
        : device_(std::move(device)),
          kind_(kind),
          restoredGeneration_(device_->screen.lossGeneration()) {
        // The primary borrows the screen's own bytes, so writes through Lock land in the picture
        // at once, and the picture stays when the surface is destroyed. It is not cleared here;
        // only an off-screen surface starts at zero.
        if (kind_ == Kind::Primary) {
            memory_ = device_->screen.pictureMemory();
            device_->primaryExists = true;
        } else {
            ownMemory_.assign(static_cast<size_t>(SoftScreen::kPitch) * SoftScreen::kHeight, 0);
            memory_ = ownMemory_.data();
        }
    }

    HRESULT Lock(const RECT* rect, DDSURFACEDESC* description, DWORD flags, void*) override {
        log("IDirectDrawSurface::Lock");
        if (auto result = device_->fault("IDirectDrawSurface::Lock")) return *result;
        if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        // DDLOCK_WAIT is accepted but changes nothing: a surface already locked still answers
        // DDERR_SURFACEBUSY at once.
        if ((flags & ~DDLOCK_WAIT) != 0) return DDERR_INVALIDPARAMS;
        if (!device_->alive) return DDERR_GENERIC;
        if (lost()) return DDERR_SURFACELOST;
        if (locked_) return DDERR_SURFACEBUSY;
        RECT area = wholeSurface();
        if (rect != nullptr) {
            if (!validRect(*rect)) return DDERR_INVALIDPARAMS;
            area = *rect;
        }
        // Points at the top left pixel of the locked rectangle, while the pitch stays a full row:
        // left 10, top 2 gives byte 2 * 640 + 10 = 1290. Unlock compares against this address.
        lockedMemory_ = memory_ + static_cast<size_t>(area.top) * SoftScreen::kPitch + area.left;
        locked_ = true;
        description->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_LPSURFACE;
        description->dwWidth = static_cast<DWORD>(area.right - area.left);
        description->dwHeight = static_cast<DWORD>(area.bottom - area.top);
        description->lPitch = SoftScreen::kPitch;
        description->lpSurface = lockedMemory_;
        description->ddsCaps.dwCaps = kind_ == Kind::Primary ? DDSCAPS_PRIMARYSURFACE : DDSCAPS_OFFSCREENPLAIN;
        return DD_OK;
    }

    HRESULT Unlock(void* surfaceMemory) override {
        log("IDirectDrawSurface::Unlock");
        if (auto result = device_->fault("IDirectDrawSurface::Unlock")) return *result;
        if (!locked_) return DDERR_GENERIC;
        // Null ends the lock whatever rectangle was taken. Any other pointer must be the one Lock
        // handed out; a wrong one leaves the surface locked. Loss is not checked, so a lock taken
        // before a loss can still be ended.
        if (surfaceMemory != nullptr && surfaceMemory != lockedMemory_) return DDERR_INVALIDPARAMS;
        locked_ = false;
        lockedMemory_ = nullptr;
        return DD_OK;
    }

    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, const RECT* sourceRect, DWORD transfer) override {
        log("IDirectDrawSurface::BltFast");
        if (auto result = device_->fault("IDirectDrawSurface::BltFast")) return *result;
        auto* from = dynamic_cast<SoftSurface*>(source);
        if (from == nullptr || transfer != DDBLTFAST_NOCOLORKEY) return DDERR_INVALIDPARAMS;
        if (!device_->alive || !from->device_->alive) return DDERR_GENERIC;
        if (lost() || from->lost()) return DDERR_SURFACELOST;
        if (locked_ || from->locked_) return DDERR_SURFACEBUSY;
        const RECT area = sourceRect != nullptr ? *sourceRect : from->wholeSurface();
        if (!from->validRect(area)) return DDERR_INVALIDPARAMS;
        const int64_t width = area.right - area.left;
        const int64_t height = area.bottom - area.top;
        // The sums are taken in 64 bits and cannot wrap. Nothing is clipped: a rectangle 100
        // pixels wide fits at x = 540 but is refused at 541.
        if (x > static_cast<DWORD>(SoftScreen::kWidth) || y > static_cast<DWORD>(SoftScreen::kHeight) ||
            x + width > SoftScreen::kWidth || y + height > SoftScreen::kHeight) {
            return DDERR_INVALIDPARAMS;
        }
        copyRows(from->memory_ + static_cast<size_t>(area.top) * SoftScreen::kPitch + area.left,
                 memory_ + static_cast<size_t>(y) * SoftScreen::kPitch + x, static_cast<size_t>(width),
                 static_cast<int>(height));
        if (kind_ == Kind::Primary) device_->screen.presented();
        return DD_OK;
    }

    HRESULT Restore() override {
        log("IDirectDrawSurface::Restore");
        if (auto result = device_->fault("IDirectDrawSurface::Restore")) return *result;
        if (!device_->alive) return DDERR_GENERIC;
        // A surface that is not lost keeps its content and still gets DD_OK.
        if (lost()) {
            // What the surface held went with the display memory.
            std::memset(memory_, 0, static_cast<size_t>(SoftScreen::kPitch) * SoftScreen::kHeight);
            restoredGeneration_ = device_->screen.lossGeneration();
        }
        return DD_OK;
    }

    HRESULT SetPalette(IDirectDrawPalette* palette) override {
        log("IDirectDrawSurface::SetPalette");
        if (auto result = device_->fault("IDirectDrawSurface::SetPalette")) return *result;
        auto* soft = dynamic_cast<SoftPalette*>(palette);
        if (palette != nullptr && soft == nullptr) return DDERR_INVALIDPARAMS;
        // The new palette gains its reference before the old one is dropped. If both are the same
        // object and the surface holds the last reference, the other order would destroy it before
        // it is attached again.
        if (soft != nullptr) soft->addReference();
        detachPalette();
        palette_ = soft;
        if (palette_ != nullptr && kind_ == Kind::Primary) palette_->attachToPrimary();
        return DD_OK;
    }

    DWORD Release() override {
        log("IDirectDrawSurface::Release");
        const DWORD left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    ~SoftSurface() override {
        detachPalette();
        if (kind_ == Kind::Primary) device_->primaryExists = false;
    }

    void log(std::string_view name) const {
        device_->log(name, kind_ == Kind::Primary ? "primary" : "offscreen");
    }

    bool lost() const { return restoredGeneration_ != device_->screen.lossGeneration(); }

    static RECT wholeSurface() { return {0, 0, SoftScreen::kWidth, SoftScreen::kHeight}; }

    // right and bottom are exclusive: 0, 0, 640, 480 is the whole surface and passes, while an
    // empty rectangle such as left 5, right 5 is refused. Width and height are therefore above
    // zero once this has passed.
    static bool validRect(const RECT& r) {
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= SoftScreen::kWidth &&
               r.bottom <= SoftScreen::kHeight;
    }

    // Rows are copied in the order that keeps an overlapping copy inside one
    // surface correct.
    static void copyRows(const uint8_t* from, uint8_t* to, size_t width, int height) {
        // When the destination lies at the higher address, going from the top would overwrite
        // source rows not yet read: moving rows 0 to 9 down by one, row 0 would land on row 1
        // before row 1 was copied. Overlap within a row is handled by memmove.
        if (to > from) {
            for (int row = height - 1; row >= 0; --row) {
                std::memmove(to + static_cast<size_t>(row) * SoftScreen::kPitch,
                             from + static_cast<size_t>(row) * SoftScreen::kPitch, width);
            }
        } else {
            for (int row = 0; row < height; ++row) {
                std::memmove(to + static_cast<size_t>(row) * SoftScreen::kPitch,
                             from + static_cast<size_t>(row) * SoftScreen::kPitch, width);
            }
        }
    }

    // The attachment ends before the reference is dropped, since dropReference may destroy the
    // palette.
    void detachPalette() {
        if (palette_ == nullptr) return;
        if (kind_ == Kind::Primary) palette_->detachFromPrimary();
        palette_->dropReference();
        palette_ = nullptr;
    }

    std::shared_ptr<SoftDevice> device_;
    Kind kind_;
    std::vector<uint8_t> ownMemory_;
    uint8_t* memory_ = nullptr;
    uint8_t* lockedMemory_ = nullptr;
    bool locked_ = false;
    // The screen's loss generation when this surface was made or last brought back from a loss. A
    // surface made after a loss therefore starts out usable, and several losses in a row need just
    // one Restore.
    uint64_t restoredGeneration_;
    SoftPalette* palette_ = nullptr;
    DWORD references_ = 1;
};

class SoftDirectDraw final : public IDirectDraw {
public:
    explicit SoftDirectDraw(std::shared_ptr<SoftDevice> device) : device_(std::move(device)) {}

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        device_->log("IDirectDraw::SetCooperativeLevel");
        if (auto result = device_->fault("IDirectDraw::SetCooperativeLevel")) return *result;
        const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
        const bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
        // Exclusive and full-screen go together and need the owning window.
        if (exclusive != fullScreen || (exclusive && window == nullptr)) return DDERR_INVALIDPARAMS;
        device_->exclusiveLevel = exclusive;
        device_->cooperativeLevelSet = true;
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
        device_->log("IDirectDraw::SetDisplayMode",
                     std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bitsPerPixel));
        if (auto result = device_->fault("IDirectDraw::SetDisplayMode")) return *result;
        if (!device_->exclusiveLevel) return DDERR_NOEXCLUSIVEMODE;
        if (width != static_cast<DWORD>(SoftScreen::kWidth) || height != static_cast<DWORD>(SoftScreen::kHeight) ||
            bitsPerPixel != static_cast<DWORD>(SoftScreen::kBitsPerPixel)) {
            return DDERR_INVALIDPARAMS;
        }
        device_->modeSet = true;
        device_->screen.setExclusiveMode(true);
        return DD_OK;
    }

    HRESULT CreateSurface(DDSURFACEDESC* description, IDirectDrawSurface** surface, void* outer) override {
        // Cleared before the fault check and the argument checks, so a failed call leaves null
        // behind.
        if (surface != nullptr) *surface = nullptr;
        // The kind has to be known before the arguments are checked, because it picks the name for
        // both the log and the fault. A null description counts as off-screen here and is refused
        // below.
        const bool primary = description != nullptr && (description->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) != 0;
        const char* name = primary ? "IDirectDraw::CreateSurface primary" : "IDirectDraw::CreateSurface offscreen";
        device_->log(name);
        if (auto result = device_->fault(name)) return *result;
        if (description == nullptr || surface == nullptr || outer != nullptr ||
            description->dwSize != sizeof(DDSURFACEDESC) || (description->dwFlags & DDSD_CAPS) == 0) {
            return DDERR_INVALIDPARAMS;
        }
        SoftSurface::Kind kind;
        if (primary) {
            // The primary is the screen itself: its size is the mode's.
            if ((description->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != 0) return DDERR_INVALIDPARAMS;
            if (!device_->modeSet) return DDERR_NOEXCLUSIVEMODE;
            if (device_->primaryExists) return DDERR_GENERIC;
            kind = SoftSurface::Kind::Primary;
        } else {
            // The capability must be DDSCAPS_OFFSCREENPLAIN and nothing else, unlike the primary,
            // where only the one bit is tested. Both size flags must be present for dwWidth and
            // dwHeight to count.
            const DWORD sized = DDSD_WIDTH | DDSD_HEIGHT;
            if (description->ddsCaps.dwCaps != DDSCAPS_OFFSCREENPLAIN || (description->dwFlags & sized) != sized ||
                description->dwWidth != static_cast<DWORD>(SoftScreen::kWidth) ||
                description->dwHeight != static_cast<DWORD>(SoftScreen::kHeight)) {
                return DDERR_INVALIDPARAMS;
            }
            if (!device_->cooperativeLevelSet) return DDERR_GENERIC;
            kind = SoftSurface::Kind::Offscreen;
        }
        try {
            *surface = new SoftSurface(device_, kind);
        } catch (const std::bad_alloc&) {
            return DDERR_OUTOFMEMORY;
        }
        return DD_OK;
    }

    HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, void* outer) override {
        if (palette != nullptr) *palette = nullptr;
        device_->log("IDirectDraw::CreatePalette");
        if (auto result = device_->fault("IDirectDraw::CreatePalette")) return *result;
        if ((flags & DDPCAPS_8BIT) == 0 || entries == nullptr || palette == nullptr || outer != nullptr) {
            return DDERR_INVALIDPARAMS;
        }
        *palette = new (std::nothrow) SoftPalette(device_, entries);
        return *palette != nullptr ? DD_OK : DDERR_OUTOFMEMORY;
    }

    // Surfaces and palettes do not add to this count, so the object can go while they live on;
    // they see the cleared flags through the shared SoftDevice. An object that never set the mode
    // leaves the screen's mode alone.
    DWORD Release() override {
        device_->log("IDirectDraw::Release");
        const DWORD left = --references_;
        if (left == 0) {
            // The desktop's own mode comes back with the last reference.
            if (device_->modeSet) device_->screen.setExclusiveMode(false);
            device_->modeSet = false;
            device_->alive = false;
            delete this;
        }
        return left;
    }

private:
    ~SoftDirectDraw() override = default;

    std::shared_ptr<SoftDevice> device_;
    DWORD references_ = 1;
};

}  // namespace

// A null directDraw is refused before anything is logged. Otherwise the result stays null until
// the object exists, also when a fault is returned.
HRESULT createSoftDirectDraw(SoftScreen& screen, FaultInjector* faults, CallLog* calls, IDirectDraw** directDraw) {
    if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    auto device = std::make_shared<SoftDevice>(SoftDevice{screen, faults, calls});
    device->log("DirectDrawCreate");
    if (auto result = device->fault("DirectDrawCreate")) return *result;
    *directDraw = new SoftDirectDraw(std::move(device));
    return DD_OK;
}

}  // namespace platform
