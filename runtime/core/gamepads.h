#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "runtime/core/backend.h"
#include "runtime/core/clock.h"

namespace runtime {

// A gamepad as the game reads it: the D-pad's left and right, the left stick's
// sideways travel, the south face button (A on one layout, Cross on another) and
// Start. Each back end reads its platform's pads into this.
struct PadReading {
    bool dpadLeft = false;
    bool dpadRight = false;
    float stickX = 0;  // from -1 (full left) to 1 (full right)
    bool south = false;
    bool start = false;

    friend bool operator==(const PadReading&, const PadReading&) = default;
};

// The stick is an arrow once pushed past half of its travel, and lets it go only
// below 40 %: a stick resting near the edge does not chatter.
inline constexpr float kStickPressedPast = 0.5F;
inline constexpr float kStickReleasedBelow = 0.4F;
// With no pad connected, how often to look for one.
inline constexpr Micros kPadSearchInterval = millis(1000);

// The gamepads as three more keys: the D-pad's left and right and the stick are the
// arrows, the south button the fire key. A press is the key's KeyDown, a release its
// KeyUp, both for the key gate to let through or not; a held one repeats by the
// core's repeat rule, as a touch button does. With several pads, any of them plays: a
// key is down while any pad holds it. A pad pulled out lets go of what it held.
class Gamepads {
  public:
    using PadId = std::int64_t;

    // Takes what pad `pad` reads at `at`, a pad not seen before being one just
    // connected, and appends the key events its changes make. True when the south
    // button or Start has just gone down: what dismisses a box, as Return does.
    bool read(PadId pad, const PadReading& reading, Micros at, std::vector<InputEvent>& events);
    // Pad `pad` is gone: the keys only it held are released.
    void remove(PadId pad, Micros at, std::vector<InputEvent>& events);

    bool anyConnected() const { return !pads_.empty(); }
    // How long the loop may sleep before the pads are read again: a refresh while
    // one is connected (nothing wakes the loop when a pad moves), otherwise the
    // interval at which to look for one.
    Micros readInterval(Micros refreshInterval) const;

  private:
    // What one pad holds of the three keys, the stick's state kept between readings.
    struct Held {
        bool left = false;
        bool right = false;
        bool fire = false;
        bool start = false;
        int stick = 0;  // -1 pushed left, 1 pushed right, 0 neither
    };
    static Held follow(const Held& before, const PadReading& reading);
    // What all the pads together hold, by key.
    Held together() const;
    void announce(const Held& before, const Held& after, Micros at,
                  std::vector<InputEvent>& events) const;

    std::map<PadId, Held> pads_;
};

}  // namespace runtime
