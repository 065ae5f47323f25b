/*
 * Keeps a timer's next tick as one moment, `due`, held in the control itself. Writes to Enabled
 * and Interval set it, the scans compare it, and taking a tick or closing a box moves it on. A
 * timer that is not running keeps its `due`, but the scans pass over it.
 */
#include "runtime/core/timer_rules.h"

namespace runtime {

bool timerRunning(const Control& timer) {
    return timer.kind == ControlKind::Timer && timer.enabled && timer.interval > 0;
}

void writeTimerEnabled(Control& timer, bool enabled, Micros now) {
    if (enabled && !timer.enabled) {
        timer.due = now + millis(timer.interval);
    }
    timer.enabled = enabled;
}

void writeTimerInterval(Control& timer, std::int32_t ms, Micros now) {
    // An interval of 0 stops the timer through timerRunning(); a later positive one counts afresh
    // from its own write.
    timer.interval = ms;
    timer.due = now + millis(ms);
}

std::optional<Micros> nextTimerDue(const std::vector<Control>& controls,
                                   const std::vector<std::size_t>& timerSlots) {
    std::optional<Micros> earliest;
    for (const std::size_t slot : timerSlots) {
        const Control& c = controls[slot];
        if (timerRunning(c) && (!earliest || c.due < *earliest)) {
            // cppcheck-suppress useStlAlgorithm
            earliest = c.due;
        }
    }
    return earliest;
}

std::optional<TakenTick> takeDueTimer(std::vector<Control>& controls,
                                      const std::vector<std::size_t>& timerSlots, Micros now) {
    std::optional<std::size_t> first;
    for (const std::size_t slot : timerSlots) {
        const Control& c = controls[slot];
        if (timerRunning(c) && c.due <= now && (!first || c.due < controls[*first].due)) {
            first = slot;
        }
    }
    if (!first) {
        return std::nullopt;
    }
    Control& t = controls[*first];
    const Micros period = millis(t.interval);
    // The period is above zero, as only a running timer is picked. At 100 ms, a tick due at 1000
    // ms and taken at 1250 gives missed = 2: three ticks merge and the next is due at 1300.
    const Micros missed = (now - t.due) / period;
    const TakenTick taken{*first, t.due, missed + 1};
    t.due += (missed + 1) * period;
    return taken;
}

void restartTimersAfterBox(std::vector<Control>& controls,
                           const std::vector<std::size_t>& timerSlots, Micros closed) {
    for (const std::size_t slot : timerSlots) {
        Control& c = controls[slot];
        if (timerRunning(c)) {
            c.due = closed + millis(c.interval);
        }
    }
}

}  // namespace runtime
