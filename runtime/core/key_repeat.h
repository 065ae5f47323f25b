#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/core/clock.h"

namespace runtime {

// The repeats of keys pressed through an input that repeats nothing of its own (a
// touch control, a gamepad's button): while such a key is held its KeyDown comes
// again, as a held key of a keyboard does, so that a held fire button keeps bullets
// leaving as a held space bar does.
inline constexpr Micros kFirstRepeatAfter = millis(500);
inline constexpr int kRepeatsPerSecond = 30;

class KeyRepeat {
  public:
    // A press starts (or starts again) the key's repeats, the first due
    // kFirstRepeatAfter after `at`.
    void press(std::int16_t keyCode, Micros at);
    // The key's repeats stop; a key not held is no matter.
    void release(std::int16_t keyCode);

    // The moment the next repeat of any held key is due.
    std::optional<Micros> nextDue() const;
    // The held keys whose repeat is due at `now`, once each, in the order they fell
    // due (the earlier press first on a tie). Repeats a stalled loop missed are not
    // made up: the next comes on the key's cadence after `now`.
    std::vector<std::int16_t> takeDue(Micros now);

  private:
    struct Held {
        std::int16_t keyCode;
        Micros pressed;
        std::int64_t repeats;  // made so far
        Micros due() const;
    };
    std::vector<Held> held_;  // in order of their press
};

}  // namespace runtime
