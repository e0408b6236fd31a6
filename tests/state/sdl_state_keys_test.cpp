// The state keys in the real program on SDL (dummy video and audio, so the
// mixer runs on SDL's audio thread): F5 and F8 pressed on the keyboard save
// the quick slot and load it back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/state_keys.h"
#include "app/win_main.h"
#include "machine/machine.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/soft/soft_direct_draw.h"
#include "state/machine_state.h"
#include "state_test_support.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Queues a whole key press, down and then up, so that no key stays held. SDL copies the event into
// its queue, so the local variable may be reused for the second one.
void pushKey(SDL_Scancode scancode, SDL_Keycode symbol) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = symbol;
        SDL_PushEvent(&event);
    }
}

TEST(SdlStateKeys, F5AndF8OnTheKeyboardSaveAndLoadTheQuickSlot) {
    // Both variables have to be set before the platform object exists, because SDL picks its
    // drivers when it is initialised.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path slots = fs::path(testing::TempDir()) / ("kelvoran_sdl_state_keys_" + std::to_string(getpid()));
    // The folder is removed and not made again, so the program has to create it for the save.
    fs::remove_all(slots);
    std::ostringstream messages;
    quickSlotSettings().directory = slots;
    quickSlotSettings().messages = &messages;

    SdlPlatform host;
    size_t stateSize = 0;
    // The script follows the count of presented frames: F5 at 20, F8 at 40, leaving 20 frames for
    // the save to be handled, and Escape at 45 to end the program. The state's size is taken here,
    // while the machine still exists.
    host.screen().setPresentHook([&](const SoftScreen& shown) {
        if (shown.presentCount() == 20) pushKey(SDL_SCANCODE_F5, SDLK_F5);
        if (shown.presentCount() == 40) pushKey(SDL_SCANCODE_F8, SDLK_F8);
        if (shown.presentCount() == 45) {
            stateSize = machineStateSize(*theMachine);
            pushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        }
    });
    EXPECT_EQ(WinMain(host, host.instance(), nullptr, "", SW_SHOWNORMAL, KELVORAN_DEMO_ROM_DIR), 0);
    quickSlotSettings() = {};

    // The identity is computed from the ROM folder itself, so the slot can be named after the
    // program has ended.
    const fs::path slot = state::quickSlotPath(slots, KELVORAN_DEMO_ROM_DIR, folderIdentity(KELVORAN_DEMO_ROM_DIR));
    ASSERT_TRUE(fs::exists(slot));
    // Only the size is compared, as no copy of the machine was taken at the moment of the save.
    EXPECT_EQ(fs::file_size(slot), stateSize);
    const std::string log = messages.str();
    EXPECT_NE(log.find("state saved to " + slot.string()), std::string::npos) << log;
    EXPECT_NE(log.find("state loaded from " + slot.string()), std::string::npos) << log;
}

}  // namespace
