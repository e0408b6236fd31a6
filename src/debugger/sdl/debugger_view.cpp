#include "debugger/sdl/debugger_view.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "board/board.h"
#include "debugger/debug_console.h"
#include "debugger/debug_files.h"
#include "debugger/disassembler.h"
#include "debugger/machine_views.h"
#include "debugger/sdl/source_beside.h"
#include "debugger/sdl/view_style.h"
#include "debugger/symbol_table.h"
#include "machine/machine.h"
#include "platform/gamepad_messages.h"

namespace debugger_sdl {

namespace {

constexpr platform::UINT kSysKeyDown = 0x0104;  // WM_SYSKEYDOWN

// Buttons as wide as their text, side by side while the line has room for
// the next one, on the next line when it has not.
class ButtonRow {
public:
    bool button(const char* label) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float width = ImGui::CalcTextSize(label, nullptr, true).x + 2 * style.FramePadding.x;
        if (!first_) {
            const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
            if (ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right) ImGui::SameLine();
        }
        first_ = false;
        return ImGui::Button(label);
    }

private:
    bool first_ = true;
};

}  // namespace

DebuggerView::DebuggerView(platform::PictureOverlay& under, platform::SdlEventObserver& underEvents,
                           platform::WindowSystem& windows, DebugFiles& symbols, Session session)
    : under_(under),
      underEvents_(underEvents),
      windows_(windows),
      files_(symbols),
      symbols_(symbols.labels),
      session_(std::move(session)) {}

DebuggerView::~DebuggerView() {
    release();
    board_.dropTextures();
    if (platformWindow_ != nullptr) {
        layer_.makeCurrent();
        ImGui_ImplSDL2_Shutdown();
    }
}

void DebuggerView::open() {
    if (open_) return;
    Machine* machine = session_.machine ? session_.machine() : nullptr;
    if (machine == nullptr) return;
    if (machine != machine_ || !debugger_) {
        console_.reset();
        debugger_ = std::make_unique<Debugger>(*machine->cpuDriver, machine->board->memory, &symbols_);
        console_ = std::make_unique<DebugConsole>(*debugger_, *machine, symbols_, noInput_, consoleOutput_);
        console_->protectFiles(protectedFiles_);
        // The program's messages (ld d,d) on stderr and in the console's answers.
        debugger_->setMessageHandler([this](const ProgramMessage& message) {
            const std::string line = "message: " + console_->messageText(message) + "\n";
            std::fputs(line.c_str(), stderr);
            log_ += line;
            if (log_.size() > 16000) log_.erase(0, log_.size() - 12000);
            redraw_ = true;
        });
        // C records that do not fit the program are refused with a warning in the console.
        consoleOutput_.str("");
        if (!files_.source.empty() && console_->useSource(files_.source, files_.sourcePath)) files_.addSourceNames();
        log_ += consoleOutput_.str();
        machine_ = machine;
        debugger_->showLoadedStates([this] { redrawPicture(); });
    }
    open_ = true;
    redraw_ = true;
    stopText_ = "running: stops at the start of the next frame";
    if (session_.holding) session_.holding(true);
    // The CPU stops at the start of the next frame, numbered from power-on.
    debugger_->attach([this](const StopEvent& event) { onStop(event); },
                      session_.framesRun ? session_.framesRun() : 0);
}

void DebuggerView::close() {
    if (!open_) return;
    open_ = false;
    SDL_StopTextInput();
    redraw_ = true;
    if (debugger_) debugger_->detach();  // breakpoints and watches go; the run goes on
    if (session_.holding) session_.holding(false);
    if (stopped_) resumed_ = true;
}

void DebuggerView::release() {
    close();
    console_.reset();
    debugger_.reset();  // gives the CPU driver its own run back
    machine_ = nullptr;
}

// The picture of a frame's start is the one the frame before drew at its end,
// from the same sprite registers and video memory.
void DebuggerView::redrawPicture() {
    machine_->board->snapshotRegisters();
    machine_->present();
    redraw_ = true;
}

void DebuggerView::resume() {
    resumed_ = true;
    redraw_ = true;
}

void DebuggerView::programRebuilt() {
    if (!console_) return;
    consoleOutput_.str("");
    console_->programRebuilt();
    log_ += consoleOutput_.str();
    redraw_ = true;
}

void DebuggerView::execute(const std::string& command) {
    if (!console_) return;
    // The command is logged before it runs and the shared stream is emptied first, so the log gets
    // this command's answer alone.
    log_ += "> " + command + "\n";
    consoleOutput_.str("");
    const bool resumes = console_->execute(command);
    log_ += consoleOutput_.str();
    // Cuts the oldest text in large steps, not at every command: at 16100 characters the first
    // 4100 go and the last 12000 stay.
    if (log_.size() > 16000) log_.erase(0, log_.size() - 12000);
    // A command that resumes has either detached the debugger, and the view closes, or has to end
    // the loop in onStop(). If the CPU was not stopped there is no loop to end and resumed_ is
    // left alone.
    if (resumes) {
        if (!debugger_->attached()) close();  // quit: the console let go
        else if (stopped_) resume();
    }
    redraw_ = true;
}

void DebuggerView::onStop(const StopEvent& event) {
    stopped_ = true;
    resumed_ = false;
    redraw_ = true;
    listingAt_.reset();
    stopText_ = console_->stopText(event);
    // The machine is inside its frame: the window lives on here until a
    // command lets the CPU go on. Keys going down are the view's alone; keys
    // let go still reach the program, so none stays held.
    machine_->pause();  // the voices fall silent while the CPU is held
    platform::MSG message{};
    while (!resumed_) {
        while (!resumed_ && windows_.PeekMessageA(&message, nullptr, 0, 0, platform::PM_REMOVE)) {
            switch (message.message) {
                case platform::WM_QUIT:
                    windows_.PostQuitMessage(static_cast<int>(message.wParam));
                    close();
                    break;
                case platform::WM_CLOSE:
                    // Closed once the frame is over, by the program's own loop.
                    close();
                    windows_.PostMessageA(message.hwnd, platform::WM_CLOSE, 0, 0);
                    break;
                case platform::WM_KEYDOWN:
                case kSysKeyDown:
                case platform::WM_CHAR:
                case platform::WM_GAMEPAD_BUTTONDOWN:
                case platform::WM_GAMEPAD_AXIS:
                    break;
                default:
                    windows_.DispatchMessageA(&message);
                    break;
            }
        }
        if (!resumed_) windows_.WaitMessage();  // draws the view again when it changed
    }
    stopped_ = false;
    stopText_ = open_ ? "running" : "";
    machine_->resume();  // no frame is hurried for the time spent stopped
}

bool DebuggerView::needsRedraw() {
    // Asked on a line of its own: inside the || below, the call would be skipped whenever the view
    // wants a redraw anyway.
    const bool underChanged = under_.needsRedraw();
    // Open, ImGui draws on every wake: the pointer over a button, a key typed.
    const bool again = open_ || redraw_;
    redraw_ = false;
    return underChanged || again;
}

void DebuggerView::rendererDestroying(SDL_Renderer* renderer) {
    under_.rendererDestroying(renderer);
    if (renderer != layer_.renderer()) return;
    board_.dropTextures();
    layer_.detach();
    if (platformWindow_ != nullptr) {
        layer_.makeCurrent();
        ImGui_ImplSDL2_Shutdown();
        platformWindow_ = nullptr;
    }
}

void DebuggerView::sdlEvent(const SDL_Event& event) {
    // A held key sends repeats, and counting only the first press makes one toggle of it. This
    // event goes neither to ImGui nor to the observer below.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F9 && event.key.repeat == 0) {
        if (open_) close();
        else open();
        // Queues an event so that a loop waiting for SDL events comes round and acts on the toggle
        // without further input.
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
        return;
    }
    if (!open_) {
        underEvents_.sdlEvent(event);
        return;
    }
    if (platformWindow_ != nullptr) {
        // This ImGui sees keys only as held or not at each frame: a key let go
        // before the frame that would see it pressed is let go after it.
        if (event.type == SDL_KEYDOWN) pressedSinceFrame_.push_back(event.key.keysym.scancode);
        if (event.type == SDL_KEYUP && std::find(pressedSinceFrame_.begin(), pressedSinceFrame_.end(),
                                                 event.key.keysym.scancode) != pressedSinceFrame_.end()) {
            // With Enter pressed and let go between two draws, the first draw sees it held, then
            // replays the release after rendering, and the second draw sees it up. Passed on at
            // once, the release would hide the press.
            releasedAfterFrame_.push_back(event);
        } else {
            layer_.makeCurrent();
            ImGui_ImplSDL2_ProcessEvent(&event);
        }
    }
    redraw_ = true;
}

void DebuggerView::draw(SDL_Renderer* renderer, int outputWidth, int outputHeight,
                        const platform::PicturePlacement& picture) {
    under_.draw(renderer, outputWidth, outputHeight, picture);
    if (!open_ || outputWidth <= 0 || outputHeight <= 0 || !debugger_ || session_.machine() != machine_) return;
    if (renderer != layer_.renderer()) board_.dropTextures();
    layer_.begin(renderer);
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    if (window != platformWindow_) {
        if (platformWindow_ != nullptr) ImGui_ImplSDL2_Shutdown();
        platformWindow_ = window != nullptr && ImGui_ImplSDL2_InitForSDLRenderer(window) ? window : nullptr;
    }
    ImGui_ImplSDLRenderer_NewFrame();
    if (platformWindow_ != nullptr) ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(outputWidth), static_cast<float>(outputHeight));
    io.DeltaTime = 1.0f / 60.0f;
    // A new size of the output (a switch to full screen, a window resized)
    // puts every panel in its place for it again; otherwise they stay where
    // the player moved them.
    const DebuggerLayout layout = layOutDebugger(outputWidth, outputHeight, picture);
    const bool placeAgain = !(layout == layout_);
    layout_ = layout;
    useScale(layout.scale);
    ImGui::NewFrame();
    pressedSinceFrame_.clear();
    drawWindows(layout, placeAgain);
    // Built after the windows that show them, for the next draw: cheap, and
    // the colour sets may have changed.
    board_.updateTextures(renderer, *machine_->board);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    for (const SDL_Event& released : releasedAfterFrame_) ImGui_ImplSDL2_ProcessEvent(&released);
    if (!releasedAfterFrame_.empty()) redraw_ = true;
    releasedAfterFrame_.clear();
    // The program reads keys alone; text comes only while a field is typed
    // in, and while the command field takes the keyboard back after a
    // command, so the next one typed straight on loses no letter.
    const bool wantText = io.WantTextInput || std::exchange(commandEntered_, false);
    if (wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (wantText) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

void DebuggerView::useScale(int scale) {
    if (scale == styleScale_) return;
    // ImGui's own style, as the layer set it up, with every size times the scale.
    ImGuiStyle& style = ImGui::GetStyle();
    ImGuiStyle scaled;
    scaled.AntiAliasedFill = style.AntiAliasedFill;
    scaled.AntiAliasedLines = style.AntiAliasedLines;
    scaled.AntiAliasedLinesUseTex = style.AntiAliasedLinesUseTex;
    scaled.ScaleAllSizes(static_cast<float>(scale));
    style = scaled;
    ImGui::GetIO().FontGlobalScale = static_cast<float>(scale);
    styleScale_ = scale;
}

void DebuggerView::drawWindows(const DebuggerLayout& layout, bool placeAgain) {
    // Each window can still be moved, sized and folded by the player.
    const ImGuiCond when = placeAgain ? ImGuiCond_Always : ImGuiCond_Once;
    auto place = [when](const PanelArea& area) {
        ImGui::SetNextWindowPos(ImVec2(area.x, area.y), when);
        ImGui::SetNextWindowSize(ImVec2(area.width, area.height), when);
    };
    place(layout.cpu);
    if (ImGui::Begin("Debugger")) {
        drawControls();
        ImGui::Separator();
        drawDisassembly();
    }
    ImGui::End();
    place(layout.console);
    if (ImGui::Begin("Console")) drawConsole();
    ImGui::End();
    place(layout.board);
    if (ImGui::Begin("Board")) drawBoardTabs(layout);
    ImGui::End();
    place(layout.memory);
    if (ImGui::Begin("Memory")) drawMemory();
    ImGui::End();
}

void DebuggerView::drawBoardTabs(const DebuggerLayout& layout) {
    if (!ImGui::BeginTabBar("board tabs")) return;
    if (ImGui::BeginTabItem("Board")) {
        board_.draw(*machine_->board, static_cast<float>(layout.graphicsScale * layout.scale));
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Events")) {
        std::optional<uint16_t> goTo;
        events_.draw(debugger_->events(), debugger_->cycleInFrame(), symbols_, &goTo);
        if (goTo) listingAt_ = goTo;
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Profile")) {
        profile_.draw(debugger_->profile(), [this](const std::string& command) { execute(command); });
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void DebuggerView::drawControls() {
    ImGui::TextWrapped("%s", stopText_.c_str());
    const bool stopped = stopped_;
    ButtonRow row;
    if (!stopped) ImGui::BeginDisabled();
    constexpr const char* kMoves[][2] = {{"Step", "step"}, {"Back", "back"}, {"Next", "next"}, {"Frame", "frame"},
        {"Back frame", "back frame"}, {"Continue", "continue"}, {"Reverse continue", "rcontinue"}};
    for (const auto& move : kMoves)
        if (row.button(move[0])) execute(move[1]);
    if (!stopped) ImGui::EndDisabled();
    if (stopped) ImGui::BeginDisabled();
    if (row.button("Break")) debugger_->resumeStep(1);  // stops before the next instruction
    if (stopped) ImGui::EndDisabled();
    if (row.button("F9: close")) close();

    const RegisterView r = registersNow();
    const CpuState& s = r.cpu;
    ImGui::Text("AF %04X  BC %04X  DE %04X  HL %04X", s.af, s.bc, s.de, s.hl);
    ImGui::Text("AF'%04X  BC'%04X  DE'%04X  HL'%04X", s.afAlt, s.bcAlt, s.deAlt, s.hlAlt);
    ImGui::Text("IX %04X  IY %04X  SP %04X  PC %04X", s.ix, s.iy, s.sp, s.pc);
    ImGui::Text("I %02X  R %02X  IM %u  IFF %d  flags %s", s.i, s.r, s.interruptMode, s.interruptsEnabled != 0 ? 1 : 0,
                r.flags.c_str());
    drawBreakpoints();
}

void DebuggerView::drawBreakpoints() {
    // Added by address or label, removed with their button.
    ImGui::SetNextItemWidth(ImGui::CalcTextSize("address or label").x + 2 * ImGui::GetStyle().FramePadding.x);
    const bool entered = ImGui::InputTextWithHint("##break", "address or label", breakText_, sizeof breakText_,
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    if ((ImGui::Button("Break at") || entered) && breakText_[0] != '\0') {
        execute(std::string("break ") + breakText_);
        breakText_[0] = '\0';
    }
    int remove = 0;
    for (const Breakpoint& b : debugger_->breakpoints()) {
        const auto name = symbols_.describe(b.address);
        ImGui::PushID(b.id);
        if (ImGui::SmallButton("x")) remove = b.id;
        ImGui::PopID();
        ImGui::SameLine();
        ImGui::TextColored(kBreakColour, "%d: %04X %s", b.id, b.address, name ? name->c_str() : "");
    }
    for (const Watchpoint& w : debugger_->watchpoints()) {
        ImGui::PushID(w.id);
        if (ImGui::SmallButton("x")) remove = w.id;
        ImGui::PopID();
        ImGui::SameLine();
        ImGui::TextColored(kBreakColour, "%d: watch %s%04X-%04X", w.id, w.port ? "port " : "", w.low, w.high);
    }
    if (remove != 0) execute("delete " + std::to_string(remove));
}

void DebuggerView::drawConsole() {
    // The console's commands, with their answers under them: long lines
    // wrap, and the newest answer stays in sight unless scrolled away from.
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##command", "command (help lists them)", commandText_, sizeof commandText_,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (commandText_[0] != '\0') execute(commandText_);
        commandText_[0] = '\0';
        ImGui::SetKeyboardFocusHere(-1);
        commandEntered_ = true;
    }
    ImGui::BeginChild("output", ImVec2(0, 0), true);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(log_.c_str(), log_.c_str() + log_.size());
    ImGui::PopTextWrapPos();
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

}  // namespace debugger_sdl
