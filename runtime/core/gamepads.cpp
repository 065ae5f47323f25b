#include "runtime/core/gamepads.h"

#include <array>

#include "runtime/core/key_codes.h"

namespace runtime {

namespace {

// Where a stick held at `before` (-1, 0, 1) stands at `x`.
int stickAt(int before, float x) {
    if (before > 0 && x >= kStickReleasedBelow) {
        return 1;
    }
    if (before < 0 && x <= -kStickReleasedBelow) {
        return -1;
    }
    if (x > kStickPressedPast) {
        return 1;
    }
    if (x < -kStickPressedPast) {
        return -1;
    }
    return 0;
}

// A key of a pad: it repeats by the core's rule, as the pad itself repeats nothing.
InputEvent padKey(InputEvent::Type type, std::int16_t keyCode, Micros at) {
    InputEvent event(type, keyCode, 0, true);
    event.stamp = at;
    return event;
}

}  // namespace

Gamepads::Held Gamepads::follow(const Held& before, const PadReading& reading) {
    Held after;
    after.stick = stickAt(before.stick, reading.stickX);
    after.left = reading.dpadLeft || after.stick < 0;
    after.right = reading.dpadRight || after.stick > 0;
    after.fire = reading.south;
    after.start = reading.start;
    return after;
}

Gamepads::Held Gamepads::together() const {
    Held all;
    for (const auto& [pad, held] : pads_) {
        all.left = all.left || held.left;
        all.right = all.right || held.right;
        all.fire = all.fire || held.fire;
    }
    return all;
}

// Releases before presses: a stick swung from one side to the other in one reading
// leaves the new side's arrow down, as the keyboard's would be after the same moves.
void Gamepads::announce(const Held& before, const Held& after, Micros at,
                        std::vector<InputEvent>& events) const {
    const std::array<std::pair<bool Held::*, std::int16_t>, 3> keys{
        {{&Held::left, keys::kLeft}, {&Held::right, keys::kRight}, {&Held::fire, keys::kSpace}}};
    for (const auto& [key, code] : keys) {
        if (before.*key && !(after.*key)) {
            events.push_back(padKey(InputEvent::Type::KeyUp, code, at));
        }
    }
    for (const auto& [key, code] : keys) {
        if (!(before.*key) && after.*key) {
            events.push_back(padKey(InputEvent::Type::KeyDown, code, at));
        }
    }
}

bool Gamepads::read(PadId pad, const PadReading& reading, Micros at,
                    std::vector<InputEvent>& events) {
    const Held all = together();
    Held& held = pads_[pad];
    const Held before = held;
    held = follow(before, reading);
    announce(all, together(), at, events);
    return (held.fire && !before.fire) || (held.start && !before.start);
}

void Gamepads::remove(PadId pad, Micros at, std::vector<InputEvent>& events) {
    const auto gone = pads_.find(pad);
    if (gone == pads_.end()) {
        return;
    }
    const Held all = together();
    pads_.erase(gone);
    announce(all, together(), at, events);
}

Micros Gamepads::readInterval(Micros refreshInterval) const {
    return anyConnected() ? refreshInterval : kPadSearchInterval;
}

}  // namespace runtime
