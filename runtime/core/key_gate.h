#pragma once
#include <optional>

#include "runtime/core/backend.h"

namespace runtime {

// Which key events reach the form. A key-down does while the game's window has the
// keyboard and no box is up; so does a key-up, whatever happened since its press:
// where the key went down, a box or a change of focus since, the release is the
// player's and stops what the press started. What the platform makes up as the focus
// leaves or comes back (releases of the keys held, presses of the modifiers held)
// never does. The gate follows the focus events in the order they came.
class KeyGate {
  public:
    // Follows a focus event; true when `event` is a key event that reaches the form.
    // `at` is when it happened.
    bool admits(const InputEvent& event, Micros at);

    // A box is up from `from` to `until`: what was pressed or released meanwhile was
    // given to the box, and comes to the game's loop only after it has gone.
    void boxWasUp(Micros from, Micros until);

    bool hasKeyboard() const { return hasKeyboard_; }

  private:
    // Where the platform tells of no focus at all, the window has the keyboard.
    bool hasKeyboard_ = true;
    std::optional<Micros> boxFrom_, boxUntil_;
};

}  // namespace runtime
