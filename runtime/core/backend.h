#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/clock.h"
#include "runtime/core/controls.h"
#include "runtime/core/run_error.h"

namespace runtime {

struct InputEvent {
    enum class Type { KeyDown, KeyUp, Close, Exposed };
    Type type = Type::KeyDown;
    std::int16_t keyCode = 0;  // runtime/core/key_codes.h
    std::int16_t shift = 0;    // keys::kShiftBit, kControlBit, kAltBit
    // Pressed through an input that repeats nothing of its own (a touch control): the
    // core repeats its KeyDown while it is held (runtime/core/key_repeat.h).
    bool repeatsInCore = false;
};

// What a back end does for the runtime: tell the time, wait, draw, show boxes. The
// loop, the controls and the timer rules are the runtime's, shared by every back end.
class Backend : public Clock {
  public:
    // Shows the window once the form has loaded.
    virtual void show() = 0;
    // Sleeps until `deadline` (or indefinitely without one) or until input arrives,
    // and appends every input event that is waiting, in order.
    virtual void wait(std::optional<Micros> deadline, std::vector<InputEvent>& events) = 0;
    // The shortest time between two presented frames.
    virtual Micros refreshPeriod() const = 0;
    // Shows `scene`, in which `changes` is what the writes since the frame before
    // changed: a back end that redraws only that can take it from there.
    virtual void present(const ControlStore& scene, const SceneChanges& changes) = 0;
    // Modal: returns once the box is dismissed.
    virtual void messageBox(const std::string& text) = 0;
    virtual void reportError(const RunError& error) = 0;
    // Told of each tick just before its handler runs, with the moment it was due: how
    // late ticks come is for a back end built to measure itself. Others ignore it.
    virtual void tickDispatched(const Control& /*timer*/, Micros /*due*/) {}
};

}  // namespace runtime
