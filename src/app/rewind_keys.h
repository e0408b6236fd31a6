// The rewind key in the program: before each frame played the state it
// starts from goes into the history; while the key is held each frame shown
// is the one before, run again from its state, in silence. Let go, the game
// goes on from the frame shown, as it went the first time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rewind/rewind_history.h"
#include "shell/player_settings.h"

class Emulator;

class RewindKeys {
public:
    using Reporter = std::function<void(const std::string&)>;

    RewindKeys();
    ~RewindKeys();

    // How the history packs its frames; the build's default unless set
    // (tests give one that runs out of memory). Takes effect at configure().
    using CodecMaker = std::function<std::unique_ptr<rewinding::FrameCodec>()>;
    void setCodecMaker(CodecMaker maker) { codecMaker_ = std::move(maker); }

    // [rewind] enabled and seconds; off: no history, nothing saved. A history
    // that cannot be made switches rewind off and says so.
    void configure(const shell::PlayerSettings& settings, const Reporter& report);
    bool enabled() const { return history_ != nullptr; }
    // The frames kept so far go (a new program runs: none of them is its).
    void forget();
    void setHeld(bool held) { held_ = held; }
    bool rewinding() const { return held_ && enabled(); }

    // Before a frame is played on: keeps the state it starts from and the
    // board's inputs the frame is played with. When the history cannot get
    // its memory, rewind switches itself off and says so.
    void keep(const Emulator& core, const Reporter& report);
    // The next state kept does not follow from the frames kept before it (a
    // CPU reset, a state loaded, frames run under the debugger).
    void markBreak() { breakNext_ = true; }
    // What the newest frames, at most `most`, are rebuilt from (see
    // RewindHistory::replay); false when nothing is kept, or the history
    // failed (rewind is then off, and says so).
    bool replay(size_t most, std::vector<uint8_t>* state, std::vector<uint32_t>* notes, size_t* lead,
                const Reporter& report);
    // While held, in place of the frame: the frame before the one shown,
    // run again from its state (at the oldest kept, that one again). False
    // when no frame was shown: the history failed (rewind is then off) or the
    // display failed for good.
    bool stepBack(Emulator& core, const Reporter& report);

    size_t framesKept() const { return history_ ? history_->frames() : 0; }

private:
    void switchOff(const std::string& why, const Reporter& report);

    CodecMaker codecMaker_;
    std::unique_ptr<rewinding::RewindHistory> history_;
    bool held_ = false;
    bool breakNext_ = true;
};
