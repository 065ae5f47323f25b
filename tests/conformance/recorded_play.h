#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace conformance {

// One line of a script of the player's keys: what happens at `ms` on the game's clock,
// counted from the load.
struct ScriptEvent {
    enum class Action { Down, Up, Dismiss, Away, Back, Check };
    double ms = 0;
    Action action = Action::Check;
    std::string key;           // Down and Up: Left, Right, Space, Shift or Alt
    std::int16_t keyCode = 0;  // its key code
    int line = 0;
};

// A script's events, in the order written; std::runtime_error naming the line that
// is not an event or is out of time order.
std::vector<ScriptEvent> parseScript(const std::string& text);

// The state at a checkpoint, as it is read from the screen.
struct CheckedState {
    double ms = 0;
    int score = 0;
    float left = 0;  // the ship's, in twips
    int enemies = 0;
};

std::string formatState(const CheckedState& state);

// What the simulated back end makes of a script: the state at each check, and what
// in the script breaks the rules that make it replayable on a real machine.
struct SimulatedPlay {
    std::vector<CheckedState> checks;
    std::vector<std::string> broken;
};

SimulatedPlay simulate(const std::vector<ScriptEvent>& script);

}  // namespace conformance
