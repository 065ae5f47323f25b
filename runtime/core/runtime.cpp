#include "runtime/core/runtime.h"

#include <stdexcept>

#include "runtime/core/timer_rules.h"

namespace runtime {

Runtime::Runtime(const FormLayout& layout, Backend& backend)
    : backend_(backend), store_(layout, backend), timerHandlers_(store_.all().size()) {}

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

void Runtime::MsgBox(const std::string& text) {
    backend_.messageBox(text);
}

void Runtime::End() {
    throw ProgramEnd{};
}

template <typename Body>
bool Runtime::guarded(Body&& body) {
    try {
        body();
        return true;
    } catch (const ProgramEnd&) {
        exitStatus_ = 0;
    } catch (const RunError& error) {
        backend_.reportError(error);
        exitStatus_ = 1;
    }
    return false;
}

bool Runtime::start() {
    return guarded([&] {
        if (load_) {
            load_();
        }
        backend_.show();
        store_.markSceneChanged();
        presentIfDue();
    });
}

bool Runtime::step() {
    if (ended()) {
        return false;
    }
    events_.clear();
    backend_.wait(wakeTime(), events_);
    return guarded([&] {
        for (const InputEvent& event : events_) {
            dispatch(event);
        }
        dispatchDueRepeats();
        dispatchDueTimers();
        presentIfDue();
    });
}

int Runtime::run() {
    if (start()) {
        while (step()) {
        }
    }
    return exitStatus_.value_or(0);
}

void Runtime::dispatch(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::KeyDown:
            if (event.repeatsInCore) {
                repeats_.press(event.keyCode, backend_.now());
            }
            if (keyDown_) {
                keyDown_(event.keyCode, event.shift);
            }
            break;
        case InputEvent::Type::KeyUp:
            if (event.repeatsInCore) {
                repeats_.release(event.keyCode);
            }
            if (keyUp_) {
                keyUp_(event.keyCode, event.shift);
            }
            break;
        case InputEvent::Type::Exposed:
            store_.markSceneChanged();
            break;
        case InputEvent::Type::Close:
            // Closing the window unloads the form without an event to the game.
            throw ProgramEnd{};
    }
}

void Runtime::dispatchDueRepeats() {
    for (const std::int16_t keyCode : repeats_.takeDue(backend_.now())) {
        if (keyDown_) {
            keyDown_(keyCode, 0);
        }
    }
}

void Runtime::dispatchDueTimers() {
    // Ticks that fell due while a handler waited in a message box are taken on the
    // next turn, once each: the box lets no timer event through while it is open.
    const Micros now = backend_.now();
    while (const auto tick = takeDueTimer(store_.controls_, store_.timerSlots(), now)) {
        const Control& timer = store_.all()[tick->slot];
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
    return lastPresent_ ? *lastPresent_ + backend_.refreshPeriod() : 0;
}

void Runtime::presentIfDue() {
    if (!store_.sceneChanged()) {
        return;
    }
    const Micros now = backend_.now();
    if (now < nextFrameAt()) {
        return;
    }
    backend_.present(store_, store_.changes());
    store_.clearSceneChanged();
    lastPresent_ = now;
}

}  // namespace runtime
