#include "runtime/win32/key_events.h"

#include "runtime/core/key_codes.h"

namespace runtime::win32 {

namespace {

bool held(int virtualKey) {
    // The high bit of the state as it stood when the message was sent.
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

std::int16_t shiftState() {
    return keys::shiftState(held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU));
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
