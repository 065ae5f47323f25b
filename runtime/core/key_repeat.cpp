#include "runtime/core/key_repeat.h"

#include <algorithm>

namespace runtime {

namespace {

constexpr Micros kMicrosPerSecond = 1'000'000;

// The n-th repeat (from 0) after a press at `pressed`: counted from the press, not
// from the repeat before, so that 30 a second stays 30 a second although a thirtieth
// of a second is no whole number of microseconds.
Micros repeatAt(Micros pressed, std::int64_t n) {
    return pressed + kFirstRepeatAfter + n * kMicrosPerSecond / kRepeatsPerSecond;
}

}  // namespace

Micros KeyRepeat::Held::due() const {
    return repeatAt(pressed, repeats);
}

void KeyRepeat::press(std::int16_t keyCode, Micros at) {
    release(keyCode);
    held_.push_back({keyCode, at, 0});
}

void KeyRepeat::release(std::int16_t keyCode) {
    std::erase_if(held_, [keyCode](const Held& h) { return h.keyCode == keyCode; });
}

std::optional<Micros> KeyRepeat::nextDue() const {
    const auto first = std::min_element(
        held_.begin(), held_.end(), [](const Held& a, const Held& b) { return a.due() < b.due(); });
    return first == held_.end() ? std::nullopt : std::optional(first->due());
}

std::vector<std::int16_t> KeyRepeat::takeDue(Micros now) {
    std::vector<const Held*> due;
    for (const Held& h : held_) {
        if (h.due() <= now) {
            due.push_back(&h);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Held* a, const Held* b) { return a->due() < b->due(); });
    std::vector<std::int16_t> keys(due.size());
    std::transform(due.begin(), due.end(), keys.begin(), [](const Held* h) { return h->keyCode; });
    for (Held& h : held_) {
        while (h.due() <= now) {
            ++h.repeats;
        }
    }
    return keys;
}

}  // namespace runtime
