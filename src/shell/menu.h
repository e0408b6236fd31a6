// The in-program menu as the player moves through it, apart from how it is
// drawn: its pages and their items, which item is chosen, and what choosing
// one asks the program to do. The program feeds it the keys, buttons and
// clicks meant for it and carries out the commands it gives back; it tells
// the menu what there is to show (the slots, the bindings, the settings).
//
//   Main:  Resume, Save state, Load state, Reset, Keys and gamepad, Video, Sound, Quit
//   Save state / Load state: the ten slots
//   Keys and gamepad: each control with its keys and buttons; choose one to bind it anew
//   Video: full screen or window, scale, frame-rate line, scanlines, vsync,
//          run-ahead, rewind and how far back it goes
//   Sound: volume, mute
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/player_settings.h"

namespace shell {

enum class MenuPage { Main, SaveState, LoadState, Keys, Video, Sound };

// What moves through the menu: the arrows (or the pad's d-pad), Enter (A),
// Escape (B) and the menu's own key, which closes it from anywhere.
enum class MenuKey { Up, Down, Left, Right, Accept, Back, Close };

// Run-ahead and rewind, as the Video page sets them.
struct MenuLatency {
    int runAhead = 0;  // frames, 0 to 3
    bool rewind = true;
    int rewindSeconds = 60;

    bool operator==(const MenuLatency&) const = default;
};

struct MenuCommand {
    enum class Kind { Resume, Save, Load, Reset, Rebind, Video, Volume, Mute, Latency, Quit };
    Kind kind = Kind::Resume;
    int slot = 0;     // Save, Load
    int control = 0;  // Rebind: the control (input::Control) waiting for its new key or button
    VideoSettings video;
    int volume = 0;
    bool mute = false;
    MenuLatency latency;

    explicit MenuCommand(Kind what = Kind::Resume) : kind(what) {}
    static MenuCommand save(int slot) { return withNumber(Kind::Save, &MenuCommand::slot, slot); }
    static MenuCommand load(int slot) { return withNumber(Kind::Load, &MenuCommand::slot, slot); }
    static MenuCommand rebind(int control) { return withNumber(Kind::Rebind, &MenuCommand::control, control); }
    static MenuCommand changeVolume(int volume) { return withNumber(Kind::Volume, &MenuCommand::volume, volume); }
    static MenuCommand changeMute(bool mute) {
        MenuCommand command(Kind::Mute);
        command.mute = mute;
        return command;
    }
    static MenuCommand changeLatency(const MenuLatency& latency) {
        MenuCommand command(Kind::Latency);
        command.latency = latency;
        return command;
    }
    static MenuCommand changeVideo(const VideoSettings& video) {
        MenuCommand command(Kind::Video);
        command.video = video;
        return command;
    }
    bool operator==(const MenuCommand&) const = default;

private:
    static MenuCommand withNumber(Kind kind, int MenuCommand::*field, int value) {
        MenuCommand command(kind);
        command.*field = value;
        return command;
    }
};

// A quick slot as the state pages show it.
struct MenuSlot {
    std::string label;    // short, for its row: "3: 2026-12-18 00:31", "4: unusable"
    std::string text;     // whole: "slot 3: saved 2026-12-18 00:31", "slot 4: unusable (...)"
    std::string picture;  // its thumbnail's file; empty: none
    bool used = false;
    bool usable = false;
};

// A control as the keys page shows it, in words (the config file has its own names).
struct MenuBinding {
    std::string control;  // what it does: "Slot down"
    std::string keys;     // "Up, W" or "-"
    std::string buttons;  // "D-pad up" or "-"
};

struct MenuItem {
    MenuItem(std::string text, std::string setting = {}, bool canChoose = true)
        : label(std::move(text)), value(std::move(setting)), enabled(canChoose) {}

    std::string label;
    std::string value;  // a setting's value, a binding's keys; empty for an action
    bool enabled = true;
};

class Menu {
public:
    static constexpr int kVolumeStep = 10;

    bool isOpen() const { return open_; }
    // Opens on the main page with Resume chosen.
    void open();
    void close();

    MenuPage page() const { return page_; }
    std::string title() const;
    std::vector<MenuItem> items() const;
    int cursor() const { return cursor_; }
    // The control waiting for its new key or button, while there is one.
    std::optional<int> rebinding() const { return rebinding_; }
    // The chosen item in full, for a line under the list: a slot's whole
    // description (an unusable one's reason), a control's bindings; may be empty.
    std::string detail() const;
    // A state page's slot's thumbnail file; empty when it has none.
    const std::string& slotPicture(int slot) const;
    // Changes each time anything shown changes.
    uint64_t revision() const { return revision_; }

    // What the menu shows, given by the program (again after each change).
    void setSlots(std::vector<MenuSlot> slots);
    void setBindings(std::vector<MenuBinding> bindings);
    void setVideo(const VideoSettings& video, int largestScale);
    void setSound(int volume, bool mute);
    void setLatency(const MenuLatency& latency);
    // The rebinding is over: bound, or cancelled with Escape.
    void endRebinding();

    // A key or button: what the program is to do, if anything.
    std::optional<MenuCommand> press(MenuKey key);
    // The pointer over an item, and a click on it (choosing it).
    void point(int item);
    std::optional<MenuCommand> click(int item);

    // Clicks come in while the menu is drawn; the program takes them after.
    void queue(MenuCommand command) { queued_.push_back(command); }
    std::optional<MenuCommand> takeQueued();

private:
    int itemCount() const { return static_cast<int>(items().size()); }
    void go(MenuPage page, int cursor = 0);
    std::optional<MenuCommand> accept();
    std::optional<MenuCommand> adjust(int step);  // Left and Right on a setting
    std::optional<MenuCommand> videoChanged();
    std::optional<MenuCommand> latencyChanged();
    // The picture's scale in use: the scale asked for, or the largest that fits.
    int shownScale() const;
    void changed() { ++revision_; }

    bool open_ = false;
    MenuPage page_ = MenuPage::Main;
    int cursor_ = 0;
    std::optional<int> rebinding_;
    std::vector<MenuSlot> slots_;
    std::vector<MenuBinding> bindings_;
    VideoSettings video_;
    int largestScale_ = 1;
    int volume_ = 100;
    bool mute_ = false;
    MenuLatency latency_;
    uint64_t revision_ = 0;
    std::deque<MenuCommand> queued_;
};

}  // namespace shell
