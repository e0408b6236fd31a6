/*
 * Keeps the menu's state as a page, a cursor and copies of the settings, and turns keys and clicks
 * into commands for the program. The cursor is a row index into what items() builds for the page,
 * so the rows there and the cases in accept() and adjust() must keep the same order. A setting is
 * changed in the menu's own copy first, then sent out in a command. Each change of state raises
 * the revision, by which a drawer can tell that its picture is stale. While a control is being
 * rebound, navigation stands still until endRebinding().
 */
#include "shell/menu.h"

#include <algorithm>

#include "shell/counted.h"

namespace shell {

namespace {

// The main page's items, in order.
enum MainItem { Resume, SaveState, LoadState, Reset, Keys, Video, Sound, Quit, kMainItems };
// Row numbers of the Video page: items() lists its rows in this order and adjust() switches on
// them, so a new setting needs its place in all three.
enum VideoItem { Display, Scale, FrameRateLine, Scanlines, Vsync, RunAhead, Rewind, RewindLength, kVideoItems };
// How far back rewind goes, in seconds: the choices the menu steps through.
constexpr int kRewindLengths[] = {10, 30, 60, 120, 300, 600};
constexpr int kRewindLengthCount = sizeof kRewindLengths / sizeof kRewindLengths[0];
enum SoundItem { Volume, Mute, kSoundItems };

const char* onOff(bool on) { return on ? "on" : "off"; }

}  // namespace

void Menu::open() {
    open_ = true;
    rebinding_.reset();
    go(MenuPage::Main);
}

// Commands still queued are dropped here. One queued after this call is kept, since takeQueued()
// does not ask whether the menu is open.
void Menu::close() {
    open_ = false;
    rebinding_.reset();
    queued_.clear();
    changed();
}

// Takes the cursor as given, without a range check, so callers pass a row that exists on the page.
void Menu::go(MenuPage page, int cursor) {
    page_ = page;
    cursor_ = cursor;
    changed();
}

std::string Menu::title() const {
    switch (page_) {
        case MenuPage::Main: return "Menu";
        case MenuPage::SaveState: return "Save state";
        case MenuPage::LoadState: return "Load state";
        case MenuPage::Keys: return rebinding_ ? "Press the new key or button (Escape: cancel)" : "Keys and gamepad";
        case MenuPage::Video: return "Video";
        case MenuPage::Sound: return "Sound";
    }
    return {};
}

// Full screen ignores the chosen scale: with scale 2 and a largest of 5 this gives 5, in a window
// 2. A window at scale 0 gives 5 as well.
int Menu::shownScale() const { return video_.window && video_.scale > 0 ? video_.scale : largestScale_; }

// Every page but the main one ends with Back, for the pointer.
std::vector<MenuItem> Menu::items() const {
    std::vector<MenuItem> items;
    switch (page_) {
        case MenuPage::Main:
            // The same order as MainItem, which accept() switches on. This page returns early and
            // so gets no Back row.
            return {{"Resume"}, {"Save state"}, {"Load state"}, {"Reset"}, {"Keys and gamepad"},
                    {"Video"},  {"Sound"},      {"Quit"}};
        case MenuPage::SaveState:
        case MenuPage::LoadState:
            // A row's index is its slot number in the commands. For saving, each slot is enabled;
            // for loading, only a usable one.
            for (const MenuSlot& slot : slots_)
                items.push_back({slot.label, {}, page_ == MenuPage::SaveState || slot.usable});
            break;
        case MenuPage::Keys:
            for (const MenuBinding& binding : bindings_)
                items.push_back({binding.control, binding.keys + "  |  " + binding.buttons});
            break;
        case MenuPage::Video:
            // Rows in the order of VideoItem. Scanlines is disabled below a shown scale of 2, the
            // same test adjust() makes before switching it.
            items = {{"Show", video_.window ? "window" : "full screen"},
                     {"Scale", video_.scale == 0 ? "largest that fits" : std::to_string(video_.scale) + "x"},
                     {"Frame-rate line", onOff(video_.frameRateLine)},
                     {"Scanlines", shownScale() >= 2 ? onOff(video_.scanlines) : "at 2x and more", shownScale() >= 2},
                     {"Vsync", onOff(video_.vsync)},
                     {"Run-ahead", latency_.runAhead == 0 ? "off" : counted(latency_.runAhead, "frame", "frames")},
                     {"Rewind", onOff(latency_.rewind)},
                     {"Rewind length", std::to_string(latency_.rewindSeconds) + " s"}};
            break;
        case MenuPage::Sound:
            items = {{"Volume", std::to_string(volume_) + " %"}, {"Mute", onOff(mute_)}};
            break;
    }
    // Back must stay the last row: accept() recognizes it by position alone.
    items.push_back({"Back"});
    return items;
}

std::string Menu::detail() const {
    const auto chosen = static_cast<size_t>(cursor_);
    switch (page_) {
        case MenuPage::SaveState:
        case MenuPage::LoadState:
            return chosen < slots_.size() ? slots_[chosen].text : std::string();
        case MenuPage::Keys:
            // The Back row lies just past the bindings and has no detail.
            if (chosen >= bindings_.size()) return {};
            return bindings_[chosen].control + ": keyboard " + bindings_[chosen].keys + "; gamepad " +
                   bindings_[chosen].buttons;
        default:
            return {};
    }
}

const std::string& Menu::slotPicture(int slot) const {
    // Static, so that the reference returned for a slot without an entry outlives the call. A
    // reference to a real slot's picture lasts only until setSlots() replaces the list.
    static const std::string none;
    return slot >= 0 && slot < static_cast<int>(slots_.size()) ? slots_[static_cast<size_t>(slot)].picture : none;
}

void Menu::setSlots(std::vector<MenuSlot> slots) {
    slots_ = std::move(slots);
    // A shorter list could leave the cursor past its end. With the cursor on row 10 and three
    // slots given, there are four rows with Back, so it moves to row 3. The Back row keeps the
    // count above zero.
    if (page_ == MenuPage::SaveState || page_ == MenuPage::LoadState) cursor_ = std::min(cursor_, itemCount() - 1);
    changed();
}

void Menu::setBindings(std::vector<MenuBinding> bindings) {
    bindings_ = std::move(bindings);
    if (page_ == MenuPage::Keys) cursor_ = std::min(cursor_, itemCount() - 1);
    changed();
}

void Menu::setVideo(const VideoSettings& video, int largestScale) {
    video_ = video;
    // At least 1, so the shown scale is not zero before a real size is known.
    largestScale_ = std::max(largestScale, 1);
    changed();
}

void Menu::setSound(int volume, bool mute) {
    volume_ = volume;
    mute_ = mute;
    changed();
}

void Menu::setLatency(const MenuLatency& latency) {
    latency_ = latency;
    changed();
}

void Menu::endRebinding() {
    rebinding_.reset();
    changed();
}

std::optional<MenuCommand> Menu::press(MenuKey key) {
    if (!open_) return std::nullopt;
    // While a control waits for its key, the program has the keys; Back and
    // the menu key only cancel.
    if (rebinding_) {
        if (key == MenuKey::Back || key == MenuKey::Close) endRebinding();
        return std::nullopt;
    }
    const int count = itemCount();
    switch (key) {
        case MenuKey::Up:
            // Adding count - 1 steps back without going negative: from row 0 of 8, 7 % 8 is the
            // last row.
            go(page_, (cursor_ + count - 1) % count);
            return std::nullopt;
        case MenuKey::Down:
            go(page_, (cursor_ + 1) % count);
            return std::nullopt;
        case MenuKey::Left:
            return adjust(-1);
        case MenuKey::Right:
            return adjust(+1);
        case MenuKey::Accept:
            return accept();
        case MenuKey::Back:
            // From a subpage Back only goes up a level; on the main page it falls through and
            // closes the menu.
            if (page_ != MenuPage::Main) {
                // Back to the item that led here.
                const MainItem from = page_ == MenuPage::SaveState ? SaveState
                                      : page_ == MenuPage::LoadState ? LoadState
                                      : page_ == MenuPage::Keys      ? Keys
                                      : page_ == MenuPage::Video     ? Video
                                                                     : Sound;
                go(MenuPage::Main, from);
                return std::nullopt;
            }
            [[fallthrough]];
        case MenuKey::Close:
            close();
            return MenuCommand(MenuCommand::Kind::Resume);
    }
    return std::nullopt;
}

void Menu::point(int item) {
    // A pointer resting on the chosen row changes nothing, so the revision does not climb with
    // each mouse movement.
    if (!open_ || rebinding_ || item < 0 || item >= itemCount() || item == cursor_) return;
    go(page_, item);
}

std::optional<MenuCommand> Menu::click(int item) {
    if (!open_ || rebinding_ || item < 0 || item >= itemCount()) return std::nullopt;
    // The cursor moves first because accept() acts on the row under it.
    go(page_, item);
    return accept();
}

std::optional<MenuCommand> Menu::takeQueued() {
    // Hands out one command a call, oldest first; an empty result means the queue is drained.
    if (queued_.empty()) return std::nullopt;
    const MenuCommand command = queued_.front();
    queued_.pop_front();
    return command;
}

std::optional<MenuCommand> Menu::accept() {
    using Kind = MenuCommand::Kind;
    // Tested before the pages, since the Back row's index would otherwise pass for a slot or
    // control number. The main page is left out because its last row is Quit.
    if (page_ != MenuPage::Main && cursor_ == itemCount() - 1) return press(MenuKey::Back);
    switch (page_) {
        case MenuPage::Main:
            switch (cursor_) {
                case Resume:
                    close();
                    return MenuCommand(Kind::Resume);
                case SaveState: go(MenuPage::SaveState); return std::nullopt;
                case LoadState: go(MenuPage::LoadState); return std::nullopt;
                case Reset:
                    close();
                    return MenuCommand(Kind::Reset);
                case Keys: go(MenuPage::Keys); return std::nullopt;
                case Video: go(MenuPage::Video); return std::nullopt;
                case Sound: go(MenuPage::Sound); return std::nullopt;
                // Unlike Resume and Reset, this leaves the menu open.
                case Quit: return MenuCommand(Kind::Quit);
                default: return std::nullopt;
            }
        // An unusable slot is still tried: the program refuses it and says why.
        case MenuPage::SaveState: return MenuCommand::save(cursor_);
        case MenuPage::LoadState: return MenuCommand::load(cursor_);
        case MenuPage::Keys:
            // From here press(), point() and click() choose nothing until endRebinding() clears
            // this.
            rebinding_ = cursor_;
            changed();
            return MenuCommand::rebind(cursor_);
        case MenuPage::Video:
            // A step of 0 leaves the scale as it is, so choosing the row steps it up instead.
            if (cursor_ == Scale) return adjust(+1);
            return adjust(0);
        case MenuPage::Sound:
            if (cursor_ == Volume) return adjust(+1);
            return adjust(0);
    }
    return std::nullopt;
}

// A step of 0 switches an on/off setting; Left and Right switch it too.
std::optional<MenuCommand> Menu::adjust(int step) {
    if (page_ == MenuPage::Video) {
        switch (cursor_) {
            case Display: video_.window = !video_.window; return videoChanged();
            case Scale: {
                // Round and round: after the largest that fits comes "largest" (0), then 1.
                const int top = std::min(largestScale_, kLargestScale);
                // Scales 0 to top form a ring of top + 1 values, and the extra top + 1 keeps the
                // sum from going negative. With top 4, right from 4 gives 10 % 5 = 0 and left from
                // 0 gives 4 % 5 = 4.
                const int next = step == 0 ? video_.scale : (video_.scale + step + top + 1) % (top + 1);
                if (next == video_.scale) return std::nullopt;
                video_.scale = next;
                return videoChanged();
            }
            case FrameRateLine: video_.frameRateLine = !video_.frameRateLine; return videoChanged();
            case Scanlines:
                if (shownScale() < 2) return std::nullopt;
                video_.scanlines = !video_.scanlines;
                return videoChanged();
            case Vsync: video_.vsync = !video_.vsync; return videoChanged();
            // Adding 3 modulo 4 is a step down: left from 0 gives 3, right from 3 gives 0. A step
            // of 0 counts up.
            case RunAhead: latency_.runAhead = (latency_.runAhead + (step < 0 ? 3 : 1)) % 4; return latencyChanged();
            case Rewind: latency_.rewind = !latency_.rewind; return latencyChanged();
            case RewindLength: {
                // The next choice up (or down), round and round; a length not among them goes to the nearest above.
                int index = 0;
                while (index < kRewindLengthCount - 1 && kRewindLengths[index] < latency_.rewindSeconds) ++index;
                // For 45 s the search stops at 60: right takes 60 itself, left goes one lower to
                // 30. From 600, right wraps to 10.
                if (kRewindLengths[index] == latency_.rewindSeconds || step < 0)
                    index = (index + (step < 0 ? kRewindLengthCount - 1 : 1)) % kRewindLengthCount;
                latency_.rewindSeconds = kRewindLengths[index];
                return latencyChanged();
            }
            default: return std::nullopt;
        }
    }
    if (page_ == MenuPage::Sound) {
        if (cursor_ == Volume) {
            // The clamp stops at the ends instead of wrapping: 95 goes up to 100, and another step
            // up there changes nothing and gives no command.
            const int next = std::clamp(volume_ + (step == 0 ? 1 : step) * kVolumeStep, 0, 100);
            if (next == volume_) return std::nullopt;
            volume_ = next;
            changed();
            return MenuCommand::changeVolume(volume_);
        }
        if (cursor_ == Mute) {
            mute_ = !mute_;
            changed();
            return MenuCommand::changeMute(mute_);
        }
    }
    return std::nullopt;
}

std::optional<MenuCommand> Menu::latencyChanged() {
    changed();
    return MenuCommand::changeLatency(latency_);
}

std::optional<MenuCommand> Menu::videoChanged() {
    // The command carries the whole of the video settings, not just the one that changed.
    changed();
    return MenuCommand::changeVideo(video_);
}

}  // namespace shell
