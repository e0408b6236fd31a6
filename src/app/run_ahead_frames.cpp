#include "app/run_ahead_frames.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/cpu_driver.h"
#include "machine/machine.h"
#include "sound/sound_device.h"
#include "state/machine_state.h"
#include "video/renderer.h"

void RunAheadFrames::setFrames(int frames) { frames_ = std::clamp(frames, 0, kMaxFrames); }

void RunAheadFrames::runFrame(Machine& machine) const {
    if (frames_ == 0) {
        machine.runFrame();
        return;
    }
    // The machine's own frame, as Machine::runFrame runs it, without the picture.
    machine.cpuDriver->runSlice();
    machine.board->snapshotRegisters();
    machine.soundDevice->updateVoices();
    const std::vector<uint8_t> own = saveMachineState(machine);
    // The frames ahead: the CPU alone, the last one drawn.
    for (int ahead = 0; ahead < frames_; ++ahead) {
        machine.cpuDriver->runSlice();
        machine.board->snapshotRegisters();
    }
    const PresentOutcome outcome = machine.display.presentFrame(*machine.renderer, displayedFrameRate);
    std::string reason;
    loadMachineState(machine, own.data(), own.size(), &reason);  // this build's own state: always loads
    if (outcome == PresentOutcome::CopyFailed) return;
    machine.clock.wait();
    machine.clock.count(displayedFrameRate);
}
