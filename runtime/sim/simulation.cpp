/*
 * Drives the runtime turn by turn on the simulated clock. Each call sets the horizon before it
 * steps, since that bounds how far a wait may move the clock: an event gets one turn at the
 * present time, while advancing repeats turns up to its target. Once the runtime has ended,
 * neither steps it again.
 */
#include "runtime/sim/simulation.h"

#include <cmath>

namespace runtime {

namespace {
Micros toMicros(double ms) {
    // Rounded, not cut off, so that a product a shade under a whole number does not lose a
    // microsecond.
    return std::llround(ms * static_cast<double>(kMicrosPerMilli));
}
}  // namespace

void Simulation::start() {
    backend_.setHorizon(backend_.now());
    runtime_.start();
}

void Simulation::deliver(InputEvent event) {
    if (ended()) {
        return;
    }
    // With the horizon at the present, the turn cannot sleep its way forward.
    backend_.setHorizon(backend_.now());
    backend_.queue(event);
    runtime_.step();
}

void Simulation::keyDown(std::int16_t keyCode, std::int16_t shift) {
    deliver({InputEvent::Type::KeyDown, keyCode, shift});
}

void Simulation::keyUp(std::int16_t keyCode, std::int16_t shift) {
    deliver({InputEvent::Type::KeyUp, keyCode, shift});
}

void Simulation::input(InputEvent event) {
    deliver(event);
}

void Simulation::touchDown(std::int16_t keyCode) {
    deliver({InputEvent::Type::KeyDown, keyCode, 0, true});
}

void Simulation::touchUp(std::int16_t keyCode) {
    deliver({InputEvent::Type::KeyUp, keyCode, 0, true});
}

void Simulation::close() {
    deliver({InputEvent::Type::Close, 0, 0});
}

void Simulation::advanceTo(double ms) {
    const Micros target = toMicros(ms);
    backend_.setHorizon(target);
    // The turn that reaches the target also runs the ticks due exactly then.
    while (!ended()) {
        runtime_.step();
        // A box may carry the clock past the target, hence not a test for equality. A target
        // already behind the clock still gets one turn.
        if (backend_.now() >= target) {
            break;
        }
    }
}

void Simulation::advance(double ms) {
    advanceTo(nowMs() + ms);
}

void Simulation::stall(double ms, const std::vector<InputEvent>& input) {
    const Micros target = backend_.now() + toMicros(ms);
    // The clock jumps before the step, so ticks that fell due meanwhile are met late, in the same
    // turn as the input.
    backend_.jumpTo(target);
    backend_.setHorizon(target);
    for (const InputEvent& event : input) {
        backend_.queue(event);
    }
    if (!ended()) {
        runtime_.step();
    }
}

}  // namespace runtime
