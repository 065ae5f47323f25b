/*
 * Keeps the keyboard focus and the latest box's time span, and tests each key event against both;
 * focus events only update the state.
 */
#include "runtime/core/key_gate.h"

namespace runtime {

bool KeyGate::admits(const InputEvent& event, Micros at) {
    switch (event.type) {
        case InputEvent::Type::FocusGained:
            hasKeyboard_ = true;
            return false;
        case InputEvent::Type::FocusLost:
            hasKeyboard_ = false;
            return false;
        case InputEvent::Type::KeyDown:
        case InputEvent::Type::KeyUp:
            break;
        default:
            return false;
    }
    // Half open: with a box from 100 to 200, a key at 100 falls within it, one at 200 does not.
    const bool duringBox = boxFrom_ && at >= *boxFrom_ && at < *boxUntil_;
    return hasKeyboard_ && !event.madeUp && !duringBox;
}

void KeyGate::boxWasUp(Micros from, Micros until) {
    boxFrom_ = from;
    boxUntil_ = until;
}

}  // namespace runtime
