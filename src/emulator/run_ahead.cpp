// Run-ahead: each frame runs on the machine as always, then `runAhead_`
// frames more with the inputs held now; the last of them is shown, and the
// machine goes back to where its own frame left it. The CPU, memory and board,
// and so recordings and the game itself, stay those of a run without
// run-ahead; the picture is the one that many frames later.
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/cpu_driver.h"
#include "emulator/emulator.h"
#include "machine/machine.h"
#include "platform/memory/memory_platform.h"
#include "platform/soft/soft_sound_system.h"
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

// In memory the mixer is part of the state: every frame ahead is run whole
// and heard, sound() is the last one's, and the load puts the mixer back, so
// the picture and the sound are both exactly the unbroken run's.
bool Emulator::runFrameAheadInMemory() {
    runOneFrame();
    const std::vector<uint8_t> now = saveState();
    for (int ahead = 0; ahead < runAhead_; ++ahead) runOneFrame();
    takePicture();
    std::string reason;
    loadState(now.data(), now.size(), &reason);  // this build's own state: always loads
    return true;
}

// A sound card plays on all the time, so none of its playback can be taken
// back: the machine's own frame runs without the picture and the voice
// update, the frames ahead run the CPU alone, the last of them is drawn, and
// after the load the voices take the frame ahead's sound registers, playing
// on unbroken. A state saved meanwhile keeps the voices as heard.
bool Emulator::runFrameAheadLive() {
    Machine& machine = *machine_;
    machine.cpuDriver->runSlice();
    machine.board->snapshotRegisters();
    const std::vector<uint8_t> own = saveMachineState(machine);
    for (int ahead = 0; ahead < runAhead_; ++ahead) {
        machine.cpuDriver->runSlice();
        machine.board->snapshotRegisters();
    }
    const VoiceRegisters aheadVoices = machine.board->voices;
    const uint8_t aheadSoundEnabled = machine.board->soundEnabled;
    const bool shown = machine.present();
    // Back to the machine's own frame. The frames ahead never touched the
    // voices, so the voice update's memory loads back as it is; the mixer's
    // playback is left out of the load (no platform to put it back through),
    // since the sound card has played on since the save and a step back
    // would be heard as a click.
    std::string reason;
    platform::Platform* const host = std::exchange(machine.soundDevice->host, nullptr);
    loadMachineState(machine, own.data(), own.size(), &reason);  // this build's own state: always loads
    machine.soundDevice->host = host;
    updateVoicesWith(machine, aheadVoices, aheadSoundEnabled);
    return shown;
}
