#include "runtime/core/runtime.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/core/timer_rules.h"

namespace runtime {

void Runtime::EventClock::holdAt(Micros t) {
    latest_ = std::max(latest_, t);
    held_ = true;
}

void Runtime::EventClock::catchUp(Micros t) {
    latest_ = std::max(latest_, t);
}

Runtime::Runtime(const FormLayout& layout, Backend& backend)
    : backend_(backend),
      clock_(backend),
      store_(layout, clock_),
      frames_(layout),
      boxTitle_(layout.applicationTitle),
      trace_(backend),
      timerHandlers_(store_.all().size()) {}

void Runtime::onTimer(std::string_view timerName, TimerHandler handler) {
    bool routed = false;
    for (const std::size_t slot : store_.timerSlots()) {
        if (store_.all()[slot].name == timerName) {
            timerHandlers_[slot] = handler;
            routed = true;
        }
    }
    if (!routed) {
        // A handler for a timer the layout lacks would never run, and nothing else
        // would tell: a misspelt name is caught here, before the form loads.
        throw std::invalid_argument("no timer named " + std::string(timerName));
    }
}

// The box covers the scene as it stands: what the handler has changed so far is
// presented first, the losing step under "You Lose". While it is up the loop and the
// timers stand still; they count again from its close.
//
// A close of the window asked for under the box waits for its answer, and then the
// form is unloaded as by any close: the program ends before the handler that showed
// the box goes on (no ResetWave after "You Lose"), and no other event reaches the form.
void Runtime::MsgBox(const std::string& text) {
    presentNow();
    const Micros from = backend_.now();
    trace_.boxUp(from);
    const BoxAnswer answer = showBox(text);
    const Micros until = answer.dismissedAt;
    trace_.boxClosed(until);
    if (answer.closeAsked) {
        throw ProgramEnd{};
    }
    gate_.boxWasUp(from, until);
    restartTimersAfterBox(store_.controls_, store_.timerSlots(), until);
    clock_.catchUp(until);
}

void Runtime::End() {
    throw ProgramEnd{};
}

BoxAnswer Runtime::showBox(const std::string& text) {
    try {
        return backend_.showBox(boxTitle_, text, boxFocus());
    } catch (const BoxUnavailable& e) {
        // A box the game waits on that never shows would leave it waiting unseen, or
        // playing on past an outcome: the program ends with the report instead.
        boxesFail_ = true;
        throw RunError(kBoxUnavailableError,
                       std::string("The message box cannot be shown: ") + e.what());
    }
}

// A box takes the keyboard only from the game's own window: a Return typed for another
// program is never the answer to a box the player has not seen.
BoxFocus Runtime::boxFocus() const {
    return gate_.hasKeyboard() ? BoxFocus::TakeKeyboard : BoxFocus::WaitForPlayer;
}

// The report goes the same way on every back end: one line on the log, then the box
// where one can be shown; the program then ends with status 1.
void Runtime::report(const RunError& error) {
    backend_.runFailed();
    const std::string line = error.reportLine();
    backend_.writeLog(line);
    if (boxesFail_) {
        return;
    }
    try {
        presentNow();
        backend_.showBox(boxTitle_, line, boxFocus());
    } catch (const BoxUnavailable&) {
        // The line is on the log already, which is all that can be done.
    } catch (const ProgramEnd&) {
        // Ended by a signal while the report was up: the run failed all the same.
    }
}

bool Runtime::guarded(void (Runtime::*body)()) {
    try {
        (this->*body)();
        clock_.release();
        return true;
    } catch (const ProgramEnd&) {
        exitStatus_ = 0;
    } catch (const RunError& error) {
        report(error);
        exitStatus_ = 1;
    }
    clock_.release();
    return false;
}

bool Runtime::start() {
    return guarded(&Runtime::loadForm);
}

void Runtime::loadForm() {
    if (traceAsked_) {
        trace_.begin(backend_.now());
    }
    if (load_) {
        load_();
    }
    backend_.show();
    store_.markSceneChanged();
    presentIfDue();
}

bool Runtime::step() {
    if (ended()) {
        return false;
    }
    return guarded(&Runtime::waitAndDispatch);
}

void Runtime::waitAndDispatch() {
    backend_.sleepUntil(wakeTime());
    input_.clear();
    backend_.takeInput(input_);
    dispatchInOrder();
    presentIfDue();
}

int Runtime::run() {
    if (start()) {
        while (step()) {
        }
    }
    return exitStatus_.value_or(0);
}

// Ticks and input go to the form in the order they happened: the ticks due before an
// input's moment run before it (on a tie the tick comes first), whatever the moment
// the loop woke and took them all in.
void Runtime::dispatchInOrder() {
    const Micros taken = backend_.now();
    for (const InputEvent& event : input_) {
        const Micros at = std::min(event.stamp.value_or(taken), taken);
        dispatchTicksDueBy(at);
        clock_.holdAt(at);
        dispatch(event, at);
    }
    dispatchTicksDueBy(backend_.now());
}

void Runtime::dispatch(const InputEvent& event, Micros at) {
    switch (event.type) {
        case InputEvent::Type::KeyDown: {
            const bool admitted = gate_.admits(event, at);
            trace_.key(event, admitted, at);
            if (!admitted) {
                break;
            }
            if (event.repeatsInCore) {
                repeats_.press(event.keyCode, at);
            }
            if (keyDown_) {
                keyDown_(event.keyCode, event.shift);
            }
            break;
        }
        case InputEvent::Type::KeyUp: {
            if (event.repeatsInCore) {
                repeats_.release(event.keyCode);
            }
            const bool admitted = gate_.admits(event, at);
            trace_.key(event, admitted, at);
            if (admitted && keyUp_) {
                keyUp_(event.keyCode, event.shift);
            }
            break;
        }
        case InputEvent::Type::FocusGained:
        case InputEvent::Type::FocusLost:
            gate_.admits(event, at);
            trace_.focus(event, at);
            break;
        case InputEvent::Type::Exposed:
            store_.markSceneChanged();
            break;
        case InputEvent::Type::Close:
            // Closing the window unloads the form without an event to the game.
            throw ProgramEnd{};
    }
}

void Runtime::dispatchTicksDueBy(Micros t) {
    clock_.holdAt(t);
    const Micros at = clock_.latest();
    for (const std::int16_t keyCode : repeats_.takeDue(at)) {
        if (gate_.admits(InputEvent(InputEvent::Type::KeyDown, keyCode), at) && keyDown_) {
            keyDown_(keyCode, 0);
        }
    }
    while (const auto tick = takeDueTimer(store_.controls_, store_.timerSlots(), at)) {
        const Control& timer = store_.all()[tick->slot];
        if (tick->merged > 1) {
            trace_.merged(timer, tick->merged, at);
        }
        backend_.tickDispatched(timer, tick->due);
        const TimerHandler& handler = timerHandlers_[tick->slot];
        if (handler) {
            handler(Int16(timer.index < 0 ? 0 : timer.index));
        }
    }
}

std::optional<Micros> Runtime::wakeTime() const {
    std::optional<Micros> wake = nextTimerDue(store_.all(), store_.timerSlots());
    if (const auto repeat = repeats_.nextDue(); repeat && (!wake || *repeat < *wake)) {
        wake = repeat;
    }
    if (store_.sceneChanged()) {
        const Micros frame = nextFrameAt();
        if (!wake || frame < *wake) {
            wake = frame;
        }
    }
    return wake;
}

Micros Runtime::nextFrameAt() const {
    return lastPresent_
               ? *lastPresent_ + backend_.refreshInterval().value_or(kFallbackRefreshInterval)
               : 0;
}

void Runtime::presentIfDue() {
    if (store_.sceneChanged() && backend_.now() >= nextFrameAt()) {
        presentNow();
    }
}

void Runtime::presentNow() {
    if (!store_.sceneChanged()) {
        return;
    }
    backend_.present(frames_.next(store_, backend_.mapping(), store_.wholeSceneDue()));
    store_.clearSceneChanged();
    lastPresent_ = backend_.now();
}

}  // namespace runtime
