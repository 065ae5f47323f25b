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
#include "runtime/core/frame.h"
#include "runtime/core/key_gate.h"
#include "runtime/core/key_repeat.h"
#include "runtime/core/trace.h"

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

    // Writes what becomes of the player's events on the log from the load on
    // (runtime/core/trace.h); before start().
    void traceEvents() { traceAsked_ = true; }

    // Raises Load and shows the window; false when the program already ended.
    bool start();
    // One turn of the loop: sleep until the next tick is due or input comes, dispatch
    // the ticks and the input in the order they happened, and present a frame if the
    // scene changed. False once the program has ended.
    bool step();
    // start(), then step() until the end; returns the exit status.
    int run();

    bool ended() const { return exitStatus_.has_value(); }
    std::optional<int> exitStatus() const { return exitStatus_; }

  private:
    // The clock the form's writes see: while an event is dispatched, the moment it
    // happened, so that a timer switched on by a key counts from the key, however late
    // the loop took it; otherwise the back end's.
    class EventClock : public Clock {
      public:
        explicit EventClock(const Clock& platform) : platform_(platform) {}
        Micros now() const override { return held_ ? latest_ : platform_.now(); }
        // Holds the clock at `t`, or at the latest moment held before if that is later.
        void holdAt(Micros t);
        // The clock never goes back before `t` again (a box that has been up till then).
        void catchUp(Micros t);
        void release() { held_ = false; }
        Micros latest() const { return latest_; }

      private:
        const Clock& platform_;
        Micros latest_ = 0;
        bool held_ = false;
    };

    // The only functions that catch the form's end and the runtime's errors. The page's
    // program is built to catch in these alone (web/catching.txt), which saves it
    // wrapping every call that might throw: none is ever inlined into a caller, so that
    // its catch stays its own.
    [[gnu::noinline]] bool guarded(void (Runtime::*body)());
    [[gnu::noinline]] void report(const RunError& error);
    // Shows a box, or raises the runtime's error when none can be shown.
    [[gnu::noinline]] BoxAnswer showBox(const std::string& text);
    // Whether a box opening now takes the keyboard or waits for the player.
    BoxFocus boxFocus() const;
    // What start() and step() run, guarded.
    void loadForm();
    void waitAndDispatch();
    void dispatchInOrder();
    void dispatch(const InputEvent& event, Micros at);
    // Runs every tick and every repeat of a key held on a touch control that is due by
    // `t`, in due order, each as of `t`.
    void dispatchTicksDueBy(Micros t);
    std::optional<Micros> wakeTime() const;
    // The earliest moment the next frame may be presented.
    Micros nextFrameAt() const;
    void presentIfDue();
    void presentNow();

    Backend& backend_;
    EventClock clock_;
    ControlStore store_;
    FrameMaker frames_;
    std::string boxTitle_;
    KeyGate gate_;
    Trace trace_;
    bool traceAsked_ = false;
    std::function<void()> load_;
    KeyHandler keyDown_, keyUp_;
    std::vector<TimerHandler> timerHandlers_;  // by slot
    std::vector<InputEvent> input_;
    KeyRepeat repeats_;
    std::optional<Micros> lastPresent_;
    bool boxesFail_ = false;  // once one could not be shown, no other is tried
    std::optional<int> exitStatus_;
};

}  // namespace runtime
