#pragma once
#include <windows.h>

#include <optional>

#include "runtime/core/backend.h"

namespace runtime::win32 {

// The form's key event for a keyboard message, or nothing for any other message.
// Windows' virtual-key codes are the form's own key codes, so the key passes as it
// is; a held key's repeats come as further key-downs, each a new press.
std::optional<InputEvent> keyEvent(UINT message, WPARAM wParam);

}  // namespace runtime::win32
