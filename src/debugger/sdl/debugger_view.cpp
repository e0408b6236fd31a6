#include "debugger/sdl/debugger_view.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstdio>

#include "board/board.h"
#include "debugger/debug_console.h"
#include "debugger/disassembler.h"
#include "debugger/machine_views.h"
#include "debugger/symbol_table.h"
#include "machine/machine.h"
#include "platform/gamepad_messages.h"

namespace debugger_sdl {

namespace {

constexpr platform::UINT kSysKeyDown = 0x0104;  // WM_SYSKEYDOWN
constexpr int kDisassemblyLines = 18;
const ImVec4 kPcColour(1.0f, 0.88f, 0.38f, 1.0f);
const ImVec4 kBreakColour(1.0f, 0.35f, 0.35f, 1.0f);
const ImVec4 kLabelColour(0.55f, 0.8f, 1.0f, 1.0f);

std::string hex(unsigned value, int digits) {
    char text[12];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

ImU32 opaque(uint32_t rgb) {
    return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
}

// A start a little before `pc` from which decoding lands on `pc`, so the
// listing shows what leads up to it; `pc` itself when none does.
uint16_t listingStart(const uint8_t* memory, uint16_t pc) {
    for (int back = 12; back > 0; --back) {
        uint16_t at = static_cast<uint16_t>(pc - back);
        int lines = 0;
        while (at != pc && static_cast<uint16_t>(pc - at) <= back && lines < 6) {
            at = static_cast<uint16_t>(at + disassemble(memory, at).length);
            ++lines;
        }
        if (at == pc && lines >= 2 && lines <= 5) return static_cast<uint16_t>(pc - back);
    }
    return pc;
}

}  // namespace

DebuggerView::DebuggerView(platform::PictureOverlay& under, platform::SdlEventObserver& underEvents,
                           platform::WindowSystem& windows, const SymbolTable& symbols,
                           std::function<Machine*()> machine, std::function<void(bool)> holding)
    : under_(under),
      underEvents_(underEvents),
      windows_(windows),
      symbols_(symbols),
      machineNow_(std::move(machine)),
      holding_(std::move(holding)) {}

DebuggerView::~DebuggerView() {
    release();
    dropTextures();
    if (platformWindow_ != nullptr) {
        layer_.makeCurrent();
        ImGui_ImplSDL2_Shutdown();
    }
}

void DebuggerView::open() {
    if (open_) return;
    Machine* machine = machineNow_();
    if (machine == nullptr) return;
    if (machine != machine_ || !debugger_) {
        console_.reset();
        debugger_ = std::make_unique<Debugger>(*machine->cpuDriver, machine->board->memory, &symbols_);
        console_ = std::make_unique<DebugConsole>(*debugger_, *machine, symbols_, noInput_, consoleOutput_);
        console_->protectFiles(protectedFiles_);
        machine_ = machine;
    }
    open_ = true;
    redraw_ = true;
    stopText_ = "running: stops at the start of the next frame";
    if (holding_) holding_(true);
    // The CPU stops at the start of the next frame.
    debugger_->attach([this](const StopEvent& event) { onStop(event); });
}

void DebuggerView::close() {
    if (!open_) return;
    open_ = false;
    SDL_StopTextInput();
    redraw_ = true;
    if (debugger_) debugger_->detach();  // breakpoints and watches go; the run goes on
    if (holding_) holding_(false);
    if (stopped_) resumed_ = true;
}

void DebuggerView::release() {
    close();
    console_.reset();
    debugger_.reset();  // gives the CPU driver its own run back
    machine_ = nullptr;
}

void DebuggerView::resume() {
    resumed_ = true;
    redraw_ = true;
}

void DebuggerView::execute(const std::string& command) {
    if (!console_) return;
    log_ += "> " + command + "\n";
    consoleOutput_.str("");
    const bool resumes = console_->execute(command);
    log_ += consoleOutput_.str();
    if (log_.size() > 16000) log_.erase(0, log_.size() - 12000);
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
    const bool underChanged = under_.needsRedraw();
    // Open, ImGui draws on every wake: the pointer over a button, a key typed.
    const bool again = open_ || redraw_;
    redraw_ = false;
    return underChanged || again;
}

void DebuggerView::dropTextures() {
    if (tiles_ != nullptr) SDL_DestroyTexture(tiles_);
    if (sprites_ != nullptr) SDL_DestroyTexture(sprites_);
    tiles_ = sprites_ = nullptr;
}

void DebuggerView::rendererDestroying(SDL_Renderer* renderer) {
    under_.rendererDestroying(renderer);
    if (renderer != layer_.renderer()) return;
    dropTextures();
    layer_.detach();
    if (platformWindow_ != nullptr) {
        layer_.makeCurrent();
        ImGui_ImplSDL2_Shutdown();
        platformWindow_ = nullptr;
    }
}

void DebuggerView::sdlEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F9 && event.key.repeat == 0) {
        if (open_) close();
        else open();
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
    if (!open_ || outputWidth <= 0 || outputHeight <= 0 || !debugger_ || machineNow_() != machine_) return;
    if (renderer != layer_.renderer()) dropTextures();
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
    ImGui::NewFrame();
    pressedSinceFrame_.clear();
    drawWindows(picture, outputWidth, outputHeight);
    drawGraphics(renderer);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    for (const SDL_Event& released : releasedAfterFrame_) ImGui_ImplSDL2_ProcessEvent(&released);
    if (!releasedAfterFrame_.empty()) redraw_ = true;
    releasedAfterFrame_.clear();
    // The program reads keys alone; text comes only while a field is typed in.
    if (io.WantTextInput != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (io.WantTextInput) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

void DebuggerView::drawWindows(const platform::PicturePlacement& picture, int outputWidth, int outputHeight) {
    // Left of the picture the CPU, right of it the board; where there is no
    // room beside it, over it. Each window can be moved and folded.
    const float leftRoom = static_cast<float>(picture.x);
    const float rightFrom = static_cast<float>(picture.x + picture.width);
    const float rightRoom = static_cast<float>(outputWidth) - rightFrom;
    const float height = static_cast<float>(outputHeight);
    const float leftWidth = std::max(leftRoom, 330.0f);
    const float rightX = rightRoom >= 300 ? rightFrom : std::max(0.0f, static_cast<float>(outputWidth) - 330.0f);
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(leftWidth, height * 0.62f), ImGuiCond_Once);
    if (ImGui::Begin("Debugger")) {
        drawControls();
        ImGui::Separator();
        drawDisassembly();
    }
    ImGui::End();
    ImGui::SetNextWindowPos(ImVec2(0, height * 0.62f), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(leftWidth, height * 0.38f), ImGuiCond_Once);
    if (ImGui::Begin("Memory")) drawMemory();
    ImGui::End();
    ImGui::SetNextWindowPos(ImVec2(rightX, 0), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(std::max(rightRoom, 330.0f), height), ImGuiCond_Once);
    if (ImGui::Begin("Board")) drawBoard();
    ImGui::End();
}

void DebuggerView::drawControls() {
    ImGui::TextWrapped("%s", stopText_.c_str());
    const bool stopped = stopped_;
    if (!stopped) ImGui::BeginDisabled();
    if (ImGui::Button("Step")) execute("step");
    ImGui::SameLine();
    if (ImGui::Button("Next")) execute("next");
    ImGui::SameLine();
    if (ImGui::Button("Frame")) execute("frame");
    ImGui::SameLine();
    if (ImGui::Button("Continue")) execute("continue");
    if (!stopped) ImGui::EndDisabled();
    ImGui::SameLine();
    if (stopped) ImGui::BeginDisabled();
    if (ImGui::Button("Break")) debugger_->resumeStep(1);  // stops before the next instruction
    if (stopped) ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("F9: close")) close();

    const RegisterView r = registersNow();
    const CpuState& s = r.cpu;
    ImGui::Text("AF %04X  BC %04X  DE %04X  HL %04X", s.af, s.bc, s.de, s.hl);
    ImGui::Text("AF'%04X  BC'%04X  DE'%04X  HL'%04X", s.afAlt, s.bcAlt, s.deAlt, s.hlAlt);
    ImGui::Text("IX %04X  IY %04X  SP %04X  PC %04X", s.ix, s.iy, s.sp, s.pc);
    ImGui::Text("I %02X  R %02X  IM %u  IFF %d  flags %s", s.i, s.r, s.interruptMode, s.interruptsEnabled != 0 ? 1 : 0,
                r.flags.c_str());

    // Breakpoints: added by address or label, removed with their button.
    ImGui::SetNextItemWidth(140);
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

    // The console's commands, with their answers.
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##command", "command (help lists them)", commandText_, sizeof commandText_,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (commandText_[0] != '\0') execute(commandText_);
        commandText_[0] = '\0';
        ImGui::SetKeyboardFocusHere(-1);
    }
    ImGui::BeginChild("log", ImVec2(0, ImGui::GetTextLineHeightWithSpacing() * 4), true);
    ImGui::TextUnformatted(log_.c_str());
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

void DebuggerView::drawDisassembly() {
    const uint8_t* memory = machine_->board->memory;
    const uint16_t pc = debugger_->pc();
    uint16_t address = listingStart(memory, pc);
    shownDisassembly_.clear();
    const std::vector<Breakpoint>& breakpoints = debugger_->breakpoints();
    for (int line = 0; line < kDisassemblyLines; ++line) {
        const DisassembledInstruction in = disassemble(memory, address, &symbols_);
        if (const auto label = symbols_.nameOf(address, false)) {
            ImGui::TextColored(kLabelColour, "%s:", label->c_str());
            shownDisassembly_.push_back(*label + ":");
        }
        const std::string text = listingLine(in, address == pc ? '>' : ' ');
        shownDisassembly_.push_back(text);
        // A click on a line sets a breakpoint there, or takes it away.
        const auto b = std::find_if(breakpoints.begin(), breakpoints.end(),
                                    [address](const Breakpoint& x) { return x.address == address; });
        const bool breaks = b != breakpoints.end();
        ImGui::PushID(line);
        ImGui::PushStyleColor(ImGuiCol_Text, breaks          ? kBreakColour
                                             : address == pc ? kPcColour
                                                             : ImGui::GetStyleColorVec4(ImGuiCol_Text));
        if (ImGui::Selectable(text.c_str(), address == pc)) {
            if (breaks) execute("delete " + std::to_string(b->id));
            else execute("break " + hex(address, 4));
        }
        ImGui::PopStyleColor();
        ImGui::PopID();
        address = static_cast<uint16_t>(address + in.length);
    }
}

void DebuggerView::drawMemory() {
    ImGui::SetNextItemWidth(140);
    if (ImGui::InputTextWithHint("##address", "address or label", memoryAddressText_, sizeof memoryAddressText_,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        if (const auto at = console_->addressOf(memoryAddressText_)) memoryAddress_ = *at & 0xFFF0;
    }
    ImGui::SameLine();
    ImGui::TextUnformatted("each byte can be typed over");
    uint8_t* memory = machine_->board->memory;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(1, 0));
    const float cell = ImGui::CalcTextSize("FF").x + 4;
    for (int row = 0; row < 16; ++row) {
        const uint16_t base = static_cast<uint16_t>(memoryAddress_ + row * 8);
        ImGui::Text("%04X", base);
        for (int k = 0; k < 8; ++k) {
            const uint16_t at = static_cast<uint16_t>(base + k);
            uint8_t value = memory[at];
            ImGui::SameLine();
            ImGui::PushID(row * 8 + k);
            ImGui::SetNextItemWidth(cell);
            if (ImGui::InputScalar("##b", ImGuiDataType_U8, &value, nullptr, nullptr, "%02X",
                                   ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_EnterReturnsTrue))
                execute("memory " + hex(at, 4) + " = " + hex(value, 2));
            ImGui::PopID();
        }
    }
    ImGui::PopStyleVar(2);
}

void DebuggerView::drawGraphics(SDL_Renderer* renderer) {
    // Built after the windows that show them, for the next draw: cheap, and
    // the colour sets may have changed.
    const Board& board = *machine_->board;
    const PaletteView palette = paletteNow(board);
    auto fill = [&](SDL_Texture*& texture, const uint8_t* images, int count, int size, int perRow, int set) {
        const int side = perRow * size;
        if (texture == nullptr) {
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
            if (texture == nullptr) return;
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        }
        std::vector<uint32_t> pixels(static_cast<size_t>(side * side), 0xFF000000u);
        for (int image = 0; image < count; ++image)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const int px = (image % perRow) * size + x;
                    const int py = (image / perRow) * size + y;
                    pixels[static_cast<size_t>(py * side + px)] =
                        0xFF000000u | palette.setColor(set, images[image * size * size + y * size + x]);
                }
        SDL_UpdateTexture(texture, nullptr, pixels.data(), side * 4);
    };
    fill(tiles_, board.tileGraphics, 256, 8, 16, tileColorSet_);
    fill(sprites_, board.spriteGraphics, 64, 16, 8, spriteColorSet_);
}

void DebuggerView::drawBoard() {
    const Board& board = *machine_->board;
    if (ImGui::CollapsingHeader("Tiles", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::SliderInt("colour set##tiles", &tileColorSet_, 0, 31);
        if (tiles_ != nullptr) ImGui::Image(tiles_, ImVec2(256, 256));
    }
    if (ImGui::CollapsingHeader("Sprites", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::SliderInt("colour set##sprites", &spriteColorSet_, 0, 31);
        if (sprites_ != nullptr) ImGui::Image(sprites_, ImVec2(256, 256));
        ImGui::TextUnformatted("slot image flip colour  x   y");
        for (const SpriteView& s : spritesNow(board))
            ImGui::Text("  %d   %2d    %c%c    %2d   %3d %3d", s.slot, s.image, s.flipX ? 'x' : '-', s.flipY ? 'y' : '-',
                        s.colorSet, s.coordinateX, s.coordinateY);
    }
    if (ImGui::CollapsingHeader("Palette and colour sets", ImGuiTreeNodeFlags_DefaultOpen)) {
        const PaletteView palette = paletteNow(board);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const float box = 9;
        ImVec2 at = ImGui::GetCursorScreenPos();
        for (int i = 0; i < 32; ++i)
            list->AddRectFilled(ImVec2(at.x + i * box, at.y), ImVec2(at.x + (i + 1) * box - 1, at.y + box - 1),
                                opaque(palette.colors[i]));
        ImGui::Dummy(ImVec2(32 * box, box + 2));
        at = ImGui::GetCursorScreenPos();
        // The 32 colour sets, four entries each, in two rows of sixteen.
        for (int set = 0; set < 32; ++set)
            for (int k = 0; k < 4; ++k) {
                const float x = at.x + (set % 16) * (4 * box + 4) + k * box;
                const float y = at.y + (set / 16) * (box + 2);
                list->AddRectFilled(ImVec2(x, y), ImVec2(x + box - 1, y + box - 1),
                                    opaque(palette.setColor(set, k)));
            }
        ImGui::Dummy(ImVec2(16 * (4 * box + 4), 2 * (box + 2)));
    }
    if (ImGui::CollapsingHeader("Voices", ImGuiTreeNodeFlags_DefaultOpen)) {
        const SoundView sound = voicesNow(board);
        ImGui::Text("sound %s", sound.enabled ? "on" : "off");
        for (int v = 0; v < 3; ++v) {
            const VoiceView& voice = sound.voices[v];
            float wave[32];
            for (int k = 0; k < 32; ++k) wave[k] = static_cast<float>(board.soundRom[voice.waveform * 32 + k] & 0x0F);
            ImGui::PushID(v);
            ImGui::PlotLines("##wave", wave, 32, 0, nullptr, 0.0f, 15.0f, ImVec2(96, 28));
            ImGui::PopID();
            ImGui::SameLine();
            ImGui::Text("voice %d\nwaveform %d\nfrequency %05X volume %d", v, voice.waveform, voice.frequency,
                        voice.volume);
        }
    }
}

}  // namespace debugger_sdl
