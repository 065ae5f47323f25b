#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/core/clock.h"
#include "runtime/core/controls.h"

namespace runtime {

// How a timer's next tick follows from writes to Enabled and Interval, and from
// its own ticks. Every back end runs its timers on these rules alone.

// Switching an enabled timer on again keeps its next tick where it was, so a held
// key's repeats do not hold back the timer they switch on.
void writeTimerEnabled(Control& timer, bool enabled, Micros now);

// Ticks come `ms` apart from the moment of the write.
void writeTimerInterval(Control& timer, std::int32_t ms, Micros now);

bool timerRunning(const Control& timer);

// The earliest tick due of all timers, if any runs. `timerSlots` lists the timers
// among the controls, in layout order, so that the scans pass over the sprites.
std::optional<Micros> nextTimerDue(const std::vector<Control>& controls,
                                   const std::vector<std::size_t>& timerSlots);

// A tick taken from a timer: which timer, and the moment it was due, which taking
// it moves on.
struct TakenTick {
    std::size_t slot = 0;
    Micros due = 0;
    // The ticks that had fallen due by the moment it was taken and come as this one:
    // 1 unless the loop came too late for the timer.
    std::int64_t merged = 1;
};

// Picks the timer whose tick is due first at `now` (the lower slot on a tie) and
// moves its next tick on by whole intervals past `now`: ticks missed by a loop that
// stalled are merged into this one, and the cadence stays on the grid it started
// on, so it does not drift.
std::optional<TakenTick> takeDueTimer(std::vector<Control>& controls,
                                      const std::vector<std::size_t>& timerSlots, Micros now);

// A box has been up until `closed`: the running timers stood still meanwhile and count
// a whole interval from its close, so that what follows the box keeps to the close
// however long the player took to answer it.
void restartTimersAfterBox(std::vector<Control>& controls,
                           const std::vector<std::size_t>& timerSlots, Micros closed);

}  // namespace runtime
