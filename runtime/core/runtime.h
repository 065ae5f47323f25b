#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/backend.h"
#include "runtime/core/checked.h"
#include "runtime/core/controls.h"
#include "runtime/core/form_layout.h"
#include "runtime/core/key_repeat.h"

namespace runtime {

// The forms runtime: the form's controls, the routing of events to its handlers,
// the services it calls, and the one loop that every back end runs.
class Runtime {
  public:
    using KeyHandler = std::function<void(Int16 keyCode, Int16 shift)>;
    using TimerHandler = std::function<void(Int16 index)>;

    Runtime(const FormLayout& layout, Backend& backend);

    ControlStore& controls() { return store_; }

    // Routing, set up by the form before it loads.
    void onLoad(std::function<void()> handler) { load_ = std::move(handler); }
    void onKeyDown(KeyHandler handler) { keyDown_ = std::move(handler); }
    void onKeyUp(KeyHandler handler) { keyUp_ = std::move(handler); }
    // Every element of the timer (array) named; a name that is no timer of the layout
    // is a fault in the routing, thrown as std::invalid_argument.
    void onTimer(std::string_view timerName, TimerHandler handler);

    // Services the form calls.
    void MsgBox(const std::string& text);
    [[noreturn]] void End();

    // Raises Load and shows the window; false when the program already ended.
    bool start();
    // One turn of the loop: wait for the next tick or input, dispatch what came, and
    // present a frame if the scene changed. False once the program has ended.
    bool step();
    // start(), then step() until the end; returns the exit status.
    int run();

    bool ended() const { return exitStatus_.has_value(); }
    std::optional<int> exitStatus() const { return exitStatus_; }

  private:
    template <typename Body>
    bool guarded(Body&& body);
    void dispatch(const InputEvent& event);
    void dispatchDueRepeats();
    void dispatchDueTimers();
    std::optional<Micros> wakeTime() const;
    // The earliest moment the next frame may be presented.
    Micros nextFrameAt() const;
    void presentIfDue();

    Backend& backend_;
    ControlStore store_;
    std::function<void()> load_;
    KeyHandler keyDown_, keyUp_;
    std::vector<TimerHandler> timerHandlers_;  // by slot
    std::vector<InputEvent> events_;
    KeyRepeat repeats_;
    std::optional<Micros> lastPresent_;
    std::optional<int> exitStatus_;
};

}  // namespace runtime
