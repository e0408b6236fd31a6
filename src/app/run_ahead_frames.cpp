#include "app/run_ahead_frames.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/cpu_driver.h"
#include "machine/machine.h"
#include "platform/platform.h"
#include "sound/sound_device.h"
#include "state/machine_state.h"

namespace {

// The voice update, fed the sound registers of the frame ahead in place of
// the board's own, which are put back at once.
void updateVoicesWith(Machine& machine, VoiceRegisters voices, uint8_t soundEnabled) {
    Board& board = *machine.board;
    std::swap(board.voices, voices);
    std::swap(board.soundEnabled, soundEnabled);
    machine.soundDevice->updateVoices();
    std::swap(board.voices, voices);
    std::swap(board.soundEnabled, soundEnabled);
}

}  // namespace

void RunAheadFrames::setFrames(int frames) { frames_ = std::clamp(frames, 0, kMaxFrames); }

void RunAheadFrames::runFrame(Machine& machine) const {
    if (frames_ == 0) {
        machine.runFrame();
        return;
    }
    // The machine's own frame, as Machine::runFrame runs it, without the
    // picture and without the voice update: the frame ahead gives both.
    machine.cpuDriver->runSlice();
    machine.board->snapshotRegisters();
    const std::vector<uint8_t> own = saveMachineState(machine);
    // The frames ahead: the CPU alone, the last one drawn and heard.
    for (int ahead = 0; ahead < frames_; ++ahead) {
        machine.cpuDriver->runSlice();
        machine.board->snapshotRegisters();
    }
    const VoiceRegisters aheadVoices = machine.board->voices;
    const uint8_t aheadSoundEnabled = machine.board->soundEnabled;
    const bool presented = machine.present();
    // Back to the machine's own frame. The frames ahead never touched the
    // voices, so the voice update's memory loads back as it is; the mixer's
    // playback is left out of the load (no platform to put it back through),
    // since the audio thread has played on since the save and a step back
    // would be heard as a click.
    std::string reason;
    platform::Platform* const host = std::exchange(machine.soundDevice->host, nullptr);
    loadMachineState(machine, own.data(), own.size(), &reason);  // this build's own state: always loads
    machine.soundDevice->host = host;
    updateVoicesWith(machine, aheadVoices, aheadSoundEnabled);
    if (presented) machine.pace();
}
