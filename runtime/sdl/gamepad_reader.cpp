/*
 * Opens, samples and closes the player's game controllers, handing their state to pads_, which is
 * given the event list to fill. take() keeps open_ in step with pads coming and going, keyed by
 * instance ID, and read() goes through that map, so a pad is read only once its added event has
 * been taken.
 */
#include "runtime/sdl/gamepad_reader.h"

#include <algorithm>

namespace runtime::sdl {

namespace {

PadReading readingOf(SDL_GameController* pad) {
    const auto held = [pad](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(pad, button) != 0;
    };
    PadReading reading;
    reading.dpadLeft = held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    reading.dpadRight = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    reading.south = held(SDL_CONTROLLER_BUTTON_A);
    reading.start = held(SDL_CONTROLLER_BUTTON_START);
    const Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    // The axis reaches -32768, which over 32767 falls just below -1, so the clamp holds full left
    // at -1.0.
    reading.stickX = std::clamp(static_cast<float>(x) / SDL_JOYSTICK_AXIS_MAX, -1.0F, 1.0F);
    return reading;
}

}  // namespace

GamepadReader::GamepadReader() {
    // SDL tells of the pads already plugged in as it does of those plugged in later,
    // with an event of each on the queue.
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

GamepadReader::~GamepadReader() {
    // The pads are closed before the subsystem quits; left to the member's own destruction, they
    // would be closed after it.
    open_.clear();
    if (available_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool GamepadReader::take(const SDL_Event& event, Micros at, std::vector<InputEvent>& events) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
            if (pad != nullptr) {
                // An added event carries a device index, a removed one an instance ID, so the ID
                // is looked up here for both to reach the same entry.
                const SDL_JoystickID id =
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                open_[id].reset(pad);
                pads_.read(id, readingOf(pad), at, events);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            pads_.remove(event.cdevice.which, at, events);
            open_.erase(event.cdevice.which);
            return true;
        default:
            return false;
    }
}

bool GamepadReader::found() {
    if (!available_) {
        return false;
    }
    SDL_GameControllerUpdate();
    SDL_Event added{};
    return SDL_PeepEvents(&added, 1, SDL_PEEKEVENT, SDL_CONTROLLERDEVICEADDED,
                          SDL_CONTROLLERDEVICEADDED) > 0;
}

bool GamepadReader::read(Micros at, std::vector<InputEvent>& events) {
    bool dismisses = false;
    for (const auto& [id, pad] : open_) {
        // The read stands left of the ||, so a pad that dismisses does not keep the later ones
        // from being read.
        dismisses = pads_.read(id, readingOf(pad.get()), at, events) || dismisses;
    }
    return dismisses;
}

}  // namespace runtime::sdl
