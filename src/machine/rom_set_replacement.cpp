// A new ROM set put in place of the running one (a program rebuilt while it
// runs): what the machine built from the old chips is made again from the new.
#include "board/board.h"
#include "board/cpu_driver.h"
#include "machine/machine.h"
#include "sound/sound_device.h"
#include "video/renderer.h"

void Machine::replaceRomSet(const Board& fresh) {
    board->takeRomSet(fresh);
    display.uploadPalette(*renderer);
    renderer->markAllCells();
    if (soundDevice != nullptr) soundDevice->restartWithNewWaveforms();
    cpuDriver->reset();
}
