#include "runtime/win32/key_events.h"

#include <iterator>
#include <numeric>

#include "runtime/core/key_codes.h"

namespace runtime::win32 {

namespace {

bool held(int virtualKey) {
    // The high bit of the state as it stood when the message was sent.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

std::int16_t shiftState() {
    struct ShiftKey {
        int virtualKey;
        std::int16_t bit;
    };
    static constexpr ShiftKey kShiftKeys[] = {
        {VK_SHIFT, keys::kShiftBit}, {VK_CONTROL, keys::kControlBit}, {VK_MENU, keys::kAltBit}};
    const int state = std::accumulate(
        std::begin(kShiftKeys), std::end(kShiftKeys), 0,
        [](int bits, const ShiftKey& key) { return held(key.virtualKey) ? bits | key.bit : bits; });
    return static_cast<std::int16_t>(state);
}

}  // namespace

std::optional<InputEvent> keyEvent(UINT message, WPARAM wParam) {
    InputEvent event;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            event.type = InputEvent::Type::KeyDown;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            event.type = InputEvent::Type::KeyUp;
            break;
        default:
            return std::nullopt;
    }
    event.keyCode = static_cast<std::int16_t>(wParam & 0xFF);
    event.shift = shiftState();
    return event;
}

}  // namespace runtime::win32
