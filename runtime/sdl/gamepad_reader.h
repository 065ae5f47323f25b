#pragma once
#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "runtime/core/backend.h"
#include "runtime/core/gamepads.h"

namespace runtime::sdl {

// The player's gamepads through SDL's game controller layer, which knows the pads by
// its own controller database and names their buttons by place: a pad SDL does not
// know as a controller is not one here. SDL has no descriptor to sleep on for them,
// so they are read whenever the loop wakes, and the loop wakes for them at the
// interval the core gives.
class GamepadReader {
  public:
    // Without SDL's controller layer (no joystick support on the machine) there are
    // simply no pads.
    GamepadReader();
    ~GamepadReader();
    GamepadReader(const GamepadReader&) = delete;
    GamepadReader& operator=(const GamepadReader&) = delete;

    // Follows a pad plugged in or pulled out; false for any other event.
    bool take(const SDL_Event& event, Micros at, std::vector<InputEvent>& events);
    // Reads every pad as SDL's last pump left it. True when a pad's south button or
    // Start has just gone down, which dismisses a box.
    bool read(Micros at, std::vector<InputEvent>& events);
    // With none connected: whether SDL's controller layer has found one plugged in since
    // it was last asked, without a pump of the display. Its event then waits on SDL's
    // queue, for the next pump to bring.
    bool found();
    bool anyConnected() const { return pads_.anyConnected(); }
    // The longest sleep before the pads are to be read again.
    Micros readInterval(Micros refreshInterval) const {
        return pads_.readInterval(refreshInterval);
    }

  private:
    struct Closer {
        void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
    };
    bool available_ = false;
    std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> open_;
    Gamepads pads_;
};

}  // namespace runtime::sdl
