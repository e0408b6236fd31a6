/*
 * Keeps a machine state and the packed board inputs with each call of keep(), and goes back by
 * loading a kept state and running one frame from it. The history exists only while rewind is on,
 * and a null history_ is the off state that the other methods test or rely on. Exceptions from the
 * history end in switchOff(), so a failure costs the player rewind, not the run.
 */
#include "app/rewind_keys.h"

#include <exception>
#include <new>

#include "board/board_inputs.h"
#include "emulator/emulator.h"

namespace {

// What 60 s of our game takes is about a third of this; a set that changes
// more of its memory each frame keeps fewer seconds rather than more memory.
constexpr size_t kBytesPerMinute = size_t{32} << 20;

// Why the history failed, as the player is told.
std::string failure(const std::exception& fault) {
    if (dynamic_cast<const std::bad_alloc*>(&fault) != nullptr) return "not enough memory for its history";
    return fault.what();
}

}  // namespace

RewindKeys::RewindKeys() = default;

RewindKeys::~RewindKeys() = default;

void RewindKeys::configure(const shell::PlayerSettings& settings, const Reporter& report) {
    history_.reset();
    if (!settings.rewind) return;
    const size_t seconds = static_cast<size_t>(settings.rewindSeconds);
    // Rounded up to whole minutes: 60 s gives 32 MiB, 61 s gives 64 MiB for 3660 frames.
    const size_t bytes = kBytesPerMinute * ((seconds + 59) / 60);
    try {
        history_ = std::make_unique<rewinding::RewindHistory>(
            seconds * 60, bytes, codecMaker_ ? codecMaker_() : rewinding::makeDefaultCodec());
    } catch (const std::exception& fault) {
        switchOff(failure(fault), report);
    }
}

void RewindKeys::forget() {
    if (history_) history_->clear();
}

bool RewindKeys::replay(size_t most, std::vector<uint8_t>* state, std::vector<uint32_t>* notes, size_t* lead,
                        const Reporter& report) {
    if (!history_) return false;
    try {
        return history_->replay(most, state, notes, lead);
    } catch (const std::exception& fault) {
        switchOff(failure(fault), report);
        return false;
    }
}

void RewindKeys::switchOff(const std::string& why, const Reporter& report) {
    history_.reset();
    held_ = false;
    report("rewind off for this run: " + why);
}

void RewindKeys::keep(const Emulator& core, const Reporter& report) {
    if (!history_) return;
    try {
        // The break mark is cleared only once the push has gone through, so it reaches exactly one
        // kept state.
        history_->push(core.saveState(), packBoardInputs(core.inputs()), breakNext_);
        breakNext_ = false;
    } catch (const std::exception& fault) {
        switchOff(failure(fault), report);
    }
}

// Needs a live history_, as it is not tested here.
bool RewindKeys::stepBack(Emulator& core, const Reporter& report) {
    try {
        std::vector<uint8_t> shown;
        // The last state is never popped, so holding on at the oldest point runs that same frame
        // again.
        if (history_->frames() > 1) history_->pop(&shown);
        const std::vector<uint8_t>* before = history_->top();
        std::string reason;
        if (before != nullptr && !core.loadState(before->data(), before->size(), &reason)) {
            switchOff("a kept state did not load: " + reason, report);
            return false;
        }
    } catch (const std::exception& fault) {
        switchOff(failure(fault), report);
        return false;
    }
    return core.runFrameAlone();
}
