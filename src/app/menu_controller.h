// The in-program menu's side of the session: what it shows, made from the
// session as it is now (the slots, the bindings, the settings), the keys and
// gamepad buttons that move in it while it is open, and what its commands do
// (save, load, reset, rebind, the video, latency and sound pages, quit).
#pragma once

#include <optional>

#include "app/key_rebinding.h"
#include "input/gamepad.h"
#include "platform/window_system.h"
#include "shell/menu.h"

class ProgramSession;

class MenuController {
public:
    explicit MenuController(ProgramSession& session) : session_(session) {}

    shell::Menu& menu() { return menu_; }
    const shell::Menu& menu() const { return menu_; }
    bool isOpen() const { return menu_.isOpen(); }
    // Only a program that draws the menu offers it (the SDL program); elsewhere
    // the menu key does nothing rather than stop the frames unseen.
    void setAvailable(bool available) { available_ = available; }
    bool available() const { return available_; }

    // The frames stop while it is open (and the sound with them); closing it
    // leaves the player's own pause as it was.
    void open();
    void close();
    // A key or button going down while it is open.
    // A key going down while the menu is open; shiftHeld: with Shift, which
    // the rebinding binds with the key (Shift alone is bound when it comes up
    // with no key pressed meanwhile).
    void key(platform::HWND window, platform::WPARAM key, bool repeat, bool shiftHeld);
    void shiftUp(platform::HWND window);
    void button(platform::HWND window, input::GamepadButton button);
    // Between waits while no frames run: carries out what was clicked.
    void whilePaused(platform::HWND window);
    // What it shows, from the session as it is now.
    void refresh();

private:
    void run(platform::HWND window, const shell::MenuCommand& command);
    // Binds the control the menu waits for to this key or button alone, and
    // keeps the change; one of the menu's or quit's asks to be pressed again.
    void rebind(std::optional<platform::WPARAM> key, std::optional<input::GamepadButton> button);

    ProgramSession& session_;
    shell::Menu menu_;
    KeyRebinding rebinding_;
    bool shiftAlone_ = false;  // Shift went down while rebinding, no key since
    bool available_ = false;
};
