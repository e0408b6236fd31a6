// The debugger in the SDL program: a set of Dear ImGui windows over the
// picture, opened and closed with F9. Open, it holds the machine through a
// Debugger: the CPU stops at the start of the next frame and at every
// breakpoint or watch, and while it is stopped the view keeps the window
// alive itself (its events, its drawing) until Step, Next, Frame or Continue
// lets the CPU go on. It shows the disassembly around PC with the assembler's
// labels, the registers and flags, an editable memory view, the breakpoints,
// the decoded tiles and sprites in a chosen colour set, the palette and the
// colour sets, the eight sprite registers and the three voices, what the
// frames did on the bus by cycle (events_panel.h) and the profile
// (profile_panel.h) on their own tabs beside the board's; the memory view
// shades each byte by its latest read, write or run. Its console takes the
// console debugger's commands and keeps their answers. Going back, the
// picture is drawn again as it was there. The panels
// are laid out for the output's size (see debugger_layout.h) and again each
// time it changes; frames are counted from the machine's power-on.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/debugger.h"
#include "debugger/sdl/board_panel.h"
#include "debugger/sdl/debugger_layout.h"
#include "debugger/sdl/events_panel.h"
#include "debugger/sdl/profile_panel.h"
#include "platform/sdl/picture_overlay.h"
#include "files/file_conflicts.h"
#include "platform/sdl/sdl_event_observer.h"
#include "platform/window_system.h"
#include "shell/sdl/imgui_layer.h"

class DebugConsole;
class Machine;
struct DebugFiles;
class SymbolTable;

namespace debugger_sdl {

class DebuggerView : public platform::PictureOverlay, public platform::SdlEventObserver {
public:
    // What the view asks of the program it runs in.
    struct Session {
        std::function<Machine*()> machine;            // the machine once it runs, else null
        std::function<int64_t()> framesRun;           // frames the machine has run since power-on
        std::function<void(bool holding)> holding;    // told when the view starts and stops holding it
    };

    // `under` and `underEvents` are drawn first and told the events while the
    // view is closed (the menu).
    DebuggerView(platform::PictureOverlay& under, platform::SdlEventObserver& underEvents,
                 platform::WindowSystem& windows, DebugFiles& symbols, Session session);
    ~DebuggerView() override;
    DebuggerView(const DebuggerView&) = delete;
    DebuggerView& operator=(const DebuggerView&) = delete;

    bool isOpen() const { return open_; }
    void open();
    void close();
    // The run is over: the debugger lets go before the machine goes.
    void release();
    // The program was built anew and put in place, its labels read again:
    // the breakpoints follow their labels, and the console says which moved.
    void programRebuilt();
    // The frames its going back took the machine back by since last asked
    // (Debugger::takeFramesBack), for the program that counts them.
    int64_t takeFramesBack() { return debugger_ ? debugger_->takeFramesBack() : 0; }
    // Files the console's save and trace on must not write over (the ROM set's).
    void protectFiles(std::vector<files::NamedPath> files) { protectedFiles_ = std::move(files); }

    void draw(SDL_Renderer* renderer, int outputWidth, int outputHeight,
              const platform::PicturePlacement& picture) override;
    bool needsRedraw() override;
    void rendererDestroying(SDL_Renderer* renderer) override;
    void sdlEvent(const SDL_Event& event) override;

    // The disassembly lines the view showed last: what a test reads back.
    const std::vector<std::string>& shownDisassembly() const { return shownDisassembly_; }
    // The C source lines shown beside it, when the stop is on one.
    const std::vector<std::string>& shownSource() const { return shownSource_; }

private:
    void onStop(const StopEvent& event);
    void resume();  // the CPU goes on as the last command asked
    void execute(const std::string& command);
    void useScale(int scale);
    void drawWindows(const DebuggerLayout& layout, bool placeAgain);
    void drawControls();
    void drawBreakpoints();
    void drawConsole();
    void drawDisassembly();
    void drawMemory();
    void drawBoardTabs(const DebuggerLayout& layout);
    // The machine's picture drawn again from the machine as it is now.
    void redrawPicture();

    platform::PictureOverlay& under_;
    platform::SdlEventObserver& underEvents_;
    platform::WindowSystem& windows_;
    DebugFiles& files_;
    const SymbolTable& symbols_;
    Session session_;

    Machine* machine_ = nullptr;  // the one the debugger is attached to
    std::unique_ptr<Debugger> debugger_;
    std::unique_ptr<DebugConsole> console_;
    std::vector<files::NamedPath> protectedFiles_;
    std::istringstream noInput_;
    std::ostringstream consoleOutput_;
    std::string log_;

    bool open_ = false;
    bool stopped_ = false;
    bool resumed_ = false;
    std::string stopText_;

    shell::ImGuiLayer layer_;
    SDL_Window* platformWindow_ = nullptr;  // ImGui's SDL half, on this window
    BoardPanel board_;
    EventsPanel events_;
    ProfilePanel profile_;
    // Where the listing is, when an event took it away from PC; the next stop brings it back.
    std::optional<uint16_t> listingAt_;
    DebuggerLayout layout_;  // the last one applied
    int styleScale_ = 1;
    uint16_t memoryAddress_ = 0x4C00;
    char memoryAddressText_[16] = "4C00";
    char breakText_[32] = "";
    char commandText_[96] = "";
    std::vector<std::string> shownDisassembly_;
    std::vector<std::string> shownSource_;
    std::vector<SDL_Scancode> pressedSinceFrame_;
    std::vector<SDL_Event> releasedAfterFrame_;
    bool redraw_ = false;
    bool commandEntered_ = false;  // the command field gets the keyboard back at the next draw
};

}  // namespace debugger_sdl
