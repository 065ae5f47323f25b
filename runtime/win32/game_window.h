#pragma once
#include <windows.h>

#include <chrono>
#include <exception>
#include <optional>
#include <vector>

#include "runtime/core/backend.h"
#include "runtime/core/clock.h"
#include "runtime/core/display_scale.h"
#include "runtime/core/form_layout.h"
#include "runtime/core/platform_stamps.h"
#include "runtime/win32/handles.h"

namespace runtime::win32 {

class BackBuffer;

// What the window procedure leaves for the loop. The procedure also runs inside a
// message box's own loop, while a handler of the form waits for the box, so it never
// calls into the form: it notes what came and returns.
struct WindowInbox {
    explicit WindowInbox(std::chrono::steady_clock::time_point backEndStart)
        : start(backEndStart) {}
    // When the message being handled was sent, on the back end's clock.
    Micros messageTime();

    std::chrono::steady_clock::time_point start;  // the back end's clock counts from it
    MillisecondStamps stamps;
    std::vector<InputEvent> events;
    bool rescaled = false;       // the window moved to another density and has its new size
    std::exception_ptr failure;  // nothing may be thrown out through DispatchMessage
    const BackBuffer* picture = nullptr;  // what the window is painted from
};

// The form's window: captioned, black, of a fixed size, with the program's icon. Its
// client area is the form's at the scale the core chooses for the screen it is on.
class GameWindow {
  public:
    // Opens the window hidden, at the system's default place; throws
    // std::runtime_error when it cannot be made.
    GameWindow(const FormLayout& layout, WindowInbox& inbox);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    HWND handle() const { return window_.get(); }
    const TwipMapping& mapping() const { return scale_.mapping(); }
    PixelSize clientSize() const { return scale_.client(); }
    void show();
    // A box is up over the window: whenever the player comes back to the window, it
    // hands the keyboard on to the box, as the system does for a disabled owner. Told
    // again with false once the box has gone.
    void boxUp(bool up) { boxUp_ = up; }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT take(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    // Chooses the scale for the density `dpi` and the screen under `place`, and sizes
    // the window to it there, inside the screen's usable area.
    void fit(UINT dpi, const RECT& place);
    LRESULT takeKey(UINT message, WPARAM wParam, LPARAM lParam, InputEvent key);
    // The window moved by its caption in the program's own loop (see game_window.cpp).
    void beginDrag();
    void drag();

    HINSTANCE instance_;
    WindowInbox& inbox_;
    WindowScale scale_;
    SIZE size_{};                    // the window, frame and all, as sized for the scale
    std::optional<POINT> dragGrip_;  // the cursor's place on the window, while dragged
    bool boxUp_ = false;
    WindowHandle window_;
};

}  // namespace runtime::win32
