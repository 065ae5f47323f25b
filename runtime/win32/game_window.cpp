#include "runtime/win32/game_window.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/win32/key_events.h"
#include "runtime/win32/scene_painter.h"
#include "runtime/win32/text.h"

namespace runtime::win32 {

namespace {

constexpr const wchar_t* kClassName = L"BrellixForm";
// The program's icon group in its resources, which is also the window's icon.
constexpr WORD kIconResource = 1;
// A fixed frame: a caption with the system menu and minimising, no resizing edge.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = 0;
// Posted to the window once it is activated under the box, to hand the activation on.
constexpr UINT kActivateBox = WM_APP + 1;
// Windows' display settings offer 500 % at most; Wine's LogPixels, a value in the
// registry, may say more (1000 dpi).
constexpr double kLargestDpi = 480;

// The box up over the window: the shown and enabled window it owns, if it has one.
HWND boxOver(HWND owner) {
    struct Search {
        HWND owner;
        HWND box = nullptr;
    } search{owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM found) -> BOOL {
            auto* s = reinterpret_cast<Search*>(found);
            if (GetWindow(w, GW_OWNER) == s->owner && IsWindowVisible(w) != 0 &&
                IsWindowEnabled(w) != 0) {
                s->box = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.box;
}

HICON loadIcon(HINSTANCE instance, int size) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                         size, size, LR_DEFAULTCOLOR));
}

void registerClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = loadIcon(instance, GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = loadIcon(instance, GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("the window class cannot be registered");
    }
}

// A window manager's frame around the client area at a density.
WindowFrame frameAt(UINT dpi) {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&r, kStyle, FALSE, kExStyle, dpi);
    return {-r.left, r.right, -r.top, r.bottom};
}

RECT workAreaOf(const RECT& place) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

}  // namespace

GameWindow::GameWindow(const FormLayout& layout, WindowInbox& inbox)
    : instance_(GetModuleHandleW(nullptr)),
      inbox_(inbox),
      scale_(layout.clientWidth, layout.clientHeight, DisplayMetrics{}) {
    registerClass(instance_, &GameWindow::procedure);
    const std::wstring caption = widen(layout.caption);
    // The window learns its screen, and so its density, only once it exists: it is made
    // where the system places new windows, then sized for that screen.
    HWND created =
        CreateWindowExW(kExStyle, kClassName, caption.c_str(), kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance_, this);
    if (created == nullptr) {
        throw std::runtime_error("the window cannot be opened");
    }
    window_.reset(created);
    RECT place{};
    GetWindowRect(created, &place);
    fit(GetDpiForWindow(created), place);
}

GameWindow::~GameWindow() {
    window_.reset();
    UnregisterClassW(kClassName, instance_);
}

void GameWindow::show() {
    ShowWindow(window_.get(), SW_SHOWDEFAULT);
    UpdateWindow(window_.get());
}

void GameWindow::fit(UINT dpi, const RECT& place) {
    const RECT work = workAreaOf(place);
    DisplayMetrics display;
    display.dpi = dpi;
    display.largestDpi = kLargestDpi;
    display.usableArea = {work.right - work.left, work.bottom - work.top};
    display.frame = frameAt(dpi);
    scale_.rescale(display);

    const WindowFrame& f = display.frame;
    const PixelSize client = scale_.client();
    const int width = client.width + f.left + f.right;
    const int height = client.height + f.top + f.bottom;
    size_ = {width, height};
    // Kept where it was put, moved only as far as it takes to show the whole of it.
    const int x =
        std::max(static_cast<int>(work.left),
                 std::min(static_cast<int>(place.left), static_cast<int>(work.right) - width));
    const int y =
        std::max(static_cast<int>(work.top),
                 std::min(static_cast<int>(place.top), static_cast<int>(work.bottom) - height));
    SetWindowPos(window_.get(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK GameWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<GameWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || self->window_.get() != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return self->take(message, wParam, lParam);
    } catch (...) {
        self->inbox_.failure = std::current_exception();
        return 0;
    }
}

Micros WindowInbox::messageTime() {
    return stamps.toClock(static_cast<std::uint32_t>(GetMessageTime()), microsSince(start));
}

// Windows' own handling of the keyboard is left out but for Alt+F4, which closes the
// window as it does everywhere on the desktop. Alt with the fire key or an arrow plays
// as without it: given to the default procedure, Alt+Space would open the system menu,
// and Alt or F10 alone put the window in menu mode, whose next arrow opens it; while
// a menu is up its own loop runs and no tick reaches the game. The menu is still there
// with a click on the caption's icon.
LRESULT GameWindow::takeKey(UINT message, WPARAM wParam, LPARAM lParam, InputEvent key) {
    key.stamp = inbox_.messageTime();
    inbox_.events.push_back(key);
    const bool withAlt = (lParam & (LPARAM{1} << 29)) != 0;
    if (message == WM_SYSKEYDOWN && wParam == VK_F4 && withAlt) {
        return DefWindowProcW(window_.get(), message, wParam, lParam);
    }
    return 0;
}

// The window is moved by its caption here rather than in the system's own loop for
// it, which holds the thread until the mouse button goes up: the game's loop runs on
// meanwhile and the ticks come as ever.
void GameWindow::beginDrag() {
    POINT cursor{};
    RECT place{};
    GetCursorPos(&cursor);
    GetWindowRect(window_.get(), &place);
    dragGrip_ = POINT{cursor.x - place.left, cursor.y - place.top};
    SetCapture(window_.get());
}

void GameWindow::drag() {
    POINT cursor{};
    GetCursorPos(&cursor);
    SetWindowPos(window_.get(), nullptr, cursor.x - dragGrip_->x, cursor.y - dragGrip_->y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT GameWindow::take(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_.get();
    if (const auto key = keyEvent(message, wParam)) {
        return takeKey(message, wParam, lParam, *key);
    }
    switch (message) {
        case WM_SYSCHAR:
            return 0;  // Alt with a key: no menu, and no beep for a menu that is not there
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_KEYMENU) {
                return 0;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_SETFOCUS:
            inbox_.events.push_back({InputEvent::Type::FocusGained});
            return 0;
        case WM_ACTIVATE:
            // Enabled under the box (WM_ENABLE), the window keeps the activation that a
            // click or the taskbar gives it, where the system hands a disabled owner's
            // on to its box. The player back at the game finds the box with the
            // keyboard, whether it took it when it came or waited for them; handed on
            // once the activation is over.
            if (boxUp_ && LOWORD(wParam) != WA_INACTIVE && boxOver(window) != nullptr) {
                PostMessageW(window, kActivateBox, 0, 0);
            }
            return DefWindowProcW(window, message, wParam, lParam);
        case kActivateBox:
            if (HWND box = boxOver(window); box != nullptr && GetActiveWindow() == window) {
                SetActiveWindow(box);
            }
            return 0;
        case WM_KILLFOCUS:
            inbox_.events.push_back({InputEvent::Type::FocusLost});
            return 0;
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) {
                SetForegroundWindow(window);
                beginDrag();
                return 0;
            }
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_MOUSEMOVE:
            if (!dragGrip_) {
                return DefWindowProcW(window, message, wParam, lParam);
            }
            drag();
            return 0;
        case WM_LBUTTONUP:
            if (!dragGrip_) {
                return DefWindowProcW(window, message, wParam, lParam);
            }
            ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            dragGrip_.reset();
            return 0;
        case WM_CLOSE:
            // The loop ends the program; while a box is open that waits until it is
            // dismissed, and the window stays until then.
            inbox_.events.push_back({InputEvent::Type::Close});
            return 0;
        case WM_ENABLE:
            // The system's message box disables its owner while it is up, and a
            // disabled window is given no close: neither Windows (its taskbar, Alt+F4)
            // nor Wine, which drops the window manager's request for it. Nothing of the
            // game's disables its window, so it is enabled again at once: a close
            // asked for under the box reaches WM_CLOSE and waits for the box, and the
            // keys the window takes meanwhile are noted as ever, for the core to keep
            // from the form. The box, owned by the window, stays over it.
            if (wParam == FALSE) {
                EnableWindow(window, TRUE);
            }
            return 0;
        case WM_PAINT:
            paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painting covers the whole area
        case WM_GETMINMAXINFO: {
            // The system's smallest window is as wide as its caption's buttons at the
            // density, wider than the whole field at a small scale of a dense screen
            // (at Wine's 1000 dpi, 1102 pixels): the system would widen the window past
            // the field, and the field is drawn at the scale chosen, not stretched.
            DefWindowProcW(window, message, wParam, lParam);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            if (size_.cx > 0) {
                limits->ptMinTrackSize.x = std::min(limits->ptMinTrackSize.x, size_.cx);
                limits->ptMinTrackSize.y = std::min(limits->ptMinTrackSize.y, size_.cy);
            }
            return 0;
        }
        case WM_DPICHANGED: {
            const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
            fit(HIWORD(wParam), suggested);
            inbox_.rescaled = true;
            inbox_.events.push_back({InputEvent::Type::Exposed});
            return 0;
        }
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

void GameWindow::paint() {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window_.get(), &ps);
    if (inbox_.picture != nullptr) {
        inbox_.picture->copyTo(dc, ps.rcPaint);
    } else {
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(window_.get(), &ps);
}

}  // namespace runtime::win32
