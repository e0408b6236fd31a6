/*
 * Opens controllers as SDL reports them and turns their events into gamepad messages. The map of
 * open pads, keyed by instance id, ties it together: an added event fills it, a removed event
 * empties it, and button or stick events from a pad not in it are dropped.
 */
#include "platform/sdl/sdl_gamepads.h"

namespace platform {

// Button numbers are passed on unconverted, so the two enumerations must agree; these check the
// first, a middle and the last of the range used.
static_assert(SDL_CONTROLLER_BUTTON_A == static_cast<int>(GamepadButton::A));
static_assert(SDL_CONTROLLER_BUTTON_START == static_cast<int>(GamepadButton::Start));
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == static_cast<int>(GamepadButton::DpadRight));

// If the subsystem does not start, translate() ignores every event and the destructor does not
// shut down what was never started.
SdlGamepads::SdlGamepads() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

SdlGamepads::~SdlGamepads() {
    // Pads are closed while the subsystem is still up; shutting it down first would leave these
    // pointers stale.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<GamepadMessage> SdlGamepads::translate(const SDL_Event& event) {
    if (!started_) return std::nullopt;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // `which` is a device index here; everything later names the instance.
            SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
            if (pad == nullptr) return std::nullopt;
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (pads_.contains(id)) {
                // Closing drops only the extra open just made, so the pointer already in the map
                // stays valid and no second added message is sent.
                SDL_GameControllerClose(pad);  // already open: SDL counts the opens
                return std::nullopt;
            }
            pads_[id] = pad;
            return GamepadMessage{WM_GAMEPAD_ADDED, gamepadParam(id, 0), 0};
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = pads_.find(event.cdevice.which);
            // A pad that was never opened here was never announced, so its removal is not
            // announced either.
            if (found == pads_.end()) return std::nullopt;
            SDL_GameControllerClose(found->second);
            pads_.erase(found);
            return GamepadMessage{WM_GAMEPAD_REMOVED, gamepadParam(event.cdevice.which, 0), 0};
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (!pads_.contains(event.cbutton.which)) return std::nullopt;
            // SDL's first buttons come in GamepadButton's order, A to D-pad right.
            if (event.cbutton.button >= kGamepadButtonCount) return std::nullopt;
            const UINT message = event.type == SDL_CONTROLLERBUTTONDOWN ? WM_GAMEPAD_BUTTONDOWN : WM_GAMEPAD_BUTTONUP;
            return GamepadMessage{message, gamepadParam(event.cbutton.which, event.cbutton.button), 0};
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!pads_.contains(event.caxis.which)) return std::nullopt;
            StickAxis axis;
            // Only the left stick is passed on; the right stick and the triggers end in the last
            // branch.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) axis = StickAxis::X;
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) axis = StickAxis::Y;
            else return std::nullopt;
            // The position travels in the last field with its sign kept, from -32768 to 32767,
            // while the parameter before it names the pad and the axis.
            return GamepadMessage{WM_GAMEPAD_AXIS, gamepadParam(event.caxis.which, static_cast<int>(axis)),
                                  static_cast<LPARAM>(event.caxis.value)};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace platform
