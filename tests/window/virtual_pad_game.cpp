// The game as zarnok runs it, with a gamepad of SDL's own making: a virtual joystick
// that SDL's game controller layer knows as a controller. A second thread plays it
// from the lines of stdin, while the game's loop sleeps as it always does:
//   attach | detach                 plug the pad in, pull it out
//   press BUTTON | release BUTTON   south, start, left, right (the D-pad's)
//   stick FRACTION                  the left stick's sideways travel, -1 to 1
// and answers each line with "ok" (or "error ...") on stdout once SDL has it.
// Started with "losing", the formation's second step is past the bottom line, so that
// "You Lose" comes four seconds after the start, and again four seconds after each box:
// time enough for a pad plugged in at the start, looked for once a second, to be in
// use before the first box. "losing STEPS" puts the first loss STEPS steps of 2 s in,
// for a test that has more to do before it.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/runtime.h"
#include "runtime/core/trace.h"
#include "runtime/sdl/sdl_backend.h"
#include "tests/support/losing_layout.h"

namespace {

const std::map<std::string, SDL_GameControllerButton> kButtons{
    {"south", SDL_CONTROLLER_BUTTON_A},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

class VirtualPad {
  public:
    ~VirtualPad() { detach(); }

    std::string play(const std::string& line) {
        std::istringstream words(line);
        std::string verb;
        std::string what;
        words >> verb >> what;
        if (verb == "attach") {
            return attach();
        }
        if (verb == "detach") {
            return detach();
        }
        if (pad_ == nullptr) {
            return "error no pad";
        }
        if ((verb == "press" || verb == "release") && kButtons.contains(what)) {
            const Uint8 state = verb == "press" ? SDL_PRESSED : SDL_RELEASED;
            return answer(SDL_JoystickSetVirtualButton(pad_, kButtons.at(what), state));
        }
        if (verb == "stick") {
            const double travel = std::stod(what);
            const auto value = static_cast<Sint16>(std::lround(travel * SDL_JOYSTICK_AXIS_MAX));
            return answer(SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, value));
        }
        return "error unknown " + line;
    }

  private:
    static std::string answer(int result) {
        return result == 0 ? "ok" : std::string("error ") + SDL_GetError();
    }

    std::string attach() {
        // Every button and axis of a controller, which SDL then maps by their place.
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Brellix test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            return answer(index);
        }
        pad_ = SDL_JoystickOpen(index);
        return pad_ != nullptr ? "ok" : answer(-1);
    }

    std::string detach() {
        if (pad_ == nullptr) {
            return "ok";
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
        SDL_JoystickClose(pad_);
        pad_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                return answer(SDL_JoystickDetachVirtual(i));
            }
        }
        return "error the pad is gone";
    }

    SDL_Joystick* pad_ = nullptr;
};

void playFromStdin(VirtualPad& pad) {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << pad.play(line) << std::endl;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool losing = argc > 1 && std::string_view(argv[1]) == "losing";
    const runtime::FormLayout form =
        losing ? testing_support::losingLayout(argc > 2 ? std::atoi(argv[2]) : 2)
               : layout::zarnokLayout();
    try {
        runtime::SdlBackend backend(form);
        runtime::Runtime rt(form, backend);
        // The trace of the player's events on stderr, as zarnok writes it.
        if (runtime::traceAsked(std::getenv("ZARNOK_TRACE"))) {
            rt.traceEvents();
        }
        game::Zarnok zarnok(rt);
        VirtualPad pad;
        // The player's thread: it lives as long as stdin is open, and the test closes
        // stdin before it ends the game.
        std::thread player(playFromStdin, std::ref(pad));
        player.detach();
        return rt.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zarnok: %s\n", e.what());
        return 1;
    }
}
