#pragma once
#include <windows.h>
#include <xinput.h>

#include <array>
#include <vector>

#include "runtime/core/backend.h"
#include "runtime/core/clock.h"
#include "runtime/core/gamepads.h"
#include "runtime/win32/handles.h"

namespace runtime::win32 {

// The player's gamepads through XInput, the system's own DLL (xinput1_4.dll), loaded
// from the system folder when the program starts: without it there are simply no pads. XInput sends
// nothing and has nothing to wait on, so the pads are read: those connected at no more than the
// refresh rate, the empty slots at most once a second (asking an empty slot is what costs, as
// XInput then looks for a new device).
class XInputPads {
  public:
    explicit XInputPads(const Clock& clock);
    ~XInputPads();
    XInputPads(const XInputPads&) = delete;
    XInputPads& operator=(const XInputPads&) = delete;

    // Reads what is due to be read at `at`, appending the key events of what changed.
    // True when a pad's south button or Start has just gone down.
    bool read(Micros at, std::vector<InputEvent>& events);
    // When the pads are next due; INT64_MAX without XInput.
    Micros nextReadAt() const;
    void setRefreshInterval(Micros interval) { refreshInterval_ = interval; }

    // While a message box owned by `owner` runs its own loop: the pads are read from
    // a timer that loop dispatches, and the south button or Start dismisses the box
    // as its OK button does. What the pads did meanwhile goes to `keys`.
    void watchBox(HWND owner, std::vector<InputEvent>& keys);
    void stopWatchingBox();

  private:
    using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void onBoxTimer();
    void armBoxTimer();

    const Clock& clock_;
    LibraryHandle library_;
    GetState getState_ = nullptr;
    std::array<bool, 4> connected_{};
    Gamepads pads_;
    Micros refreshInterval_ = kFallbackRefreshInterval;
    Micros lastRead_ = 0;
    Micros nextSearch_ = 0;
    // The box being watched, and a window of our own for its timer.
    HWND boxOwner_ = nullptr;
    std::vector<InputEvent>* boxKeys_ = nullptr;
    WindowHandle timerWindow_;
    UINT timerMs_ = 0;
};

}  // namespace runtime::win32
