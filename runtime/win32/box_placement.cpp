#include "runtime/win32/box_placement.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace runtime::win32 {

namespace {

// The box's owner, for the hook, which has no other way to learn it: one box at a
// time is open on the program's one thread.
thread_local HWND boxOwner = nullptr;

// The system's dialogs, its message box among them, are of this window class.
bool isDialog(HWND window) {
    wchar_t name[8] = {};
    return GetClassNameW(window, name, 8) > 0 && lstrcmpW(name, L"#32770") == 0;
}

LONG clamped(LONG start, LONG length, LONG low, LONG high) {
    return std::max(low, std::min(start, high - length));
}

void centreOver(HWND box, HWND owner) {
    RECT boxRect{};
    RECT ownerRect{};
    if (GetWindowRect(box, &boxRect) == 0 || GetWindowRect(owner, &ownerRect) == 0) {
        return;
    }
    const LONG width = boxRect.right - boxRect.left;
    const LONG height = boxRect.bottom - boxRect.top;
    LONG x = ownerRect.left + (ownerRect.right - ownerRect.left - width) / 2;
    LONG y = ownerRect.top + (ownerRect.bottom - ownerRect.top - height) / 2;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor) != 0) {
        const RECT& work = monitor.rcWork;
        x = clamped(x, width, work.left, work.right);
        y = clamped(y, height, work.top, work.bottom);
    }
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The width the box's caption needs to show its title whole: the title in the
// caption's font, with room for the frame's icon and buttons and a margin (a window
// manager's frame, under Wine, has three buttons where Windows has one, and a larger
// font of its own).
LONG captionWidth(HWND box) {
    const int length = GetWindowTextLengthW(box);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (length <= 0 ||
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) == 0) {
        return 0;
    }
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(box, title.data(), length + 1)));
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC dc = GetDC(box);
    SIZE extent{};
    HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
    if (previous != nullptr) {
        SelectObject(dc, previous);
    }
    ReleaseDC(box, dc);
    if (font != nullptr) {
        DeleteObject(font);
    }
    return 2 * extent.cx + 6 * GetSystemMetrics(SM_CXSIZE);
}

BOOL CALLBACK shiftAcross(HWND child, LPARAM by) {
    if (GetParent(child) != GetAncestor(child, GA_ROOT)) {
        return TRUE;
    }
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(child, nullptr, place.left + static_cast<LONG>(by), place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// Wide enough for its title, which the system does not size the box for; what it laid
// out inside moves with the middle.
void widenForTitle(HWND box) {
    RECT rect{};
    if (GetWindowRect(box, &rect) == 0) {
        return;
    }
    const LONG width = rect.right - rect.left;
    const LONG needed = captionWidth(box);
    if (needed > width) {
        SetWindowPos(box, nullptr, 0, 0, needed, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EnumChildWindows(box, &shiftAcross, (needed - width) / 2);
    }
}

// The system writes the message from the left edge; a box of the game's centres it,
// line by line, over the button.
BOOL CALLBACK centreText(HWND child, LPARAM /*unused*/) {
    wchar_t name[8] = {};
    if (GetClassNameW(child, name, 8) == 0 || lstrcmpiW(name, L"Static") != 0 ||
        GetWindowTextLengthW(child) == 0) {
        return TRUE;
    }
    HWND box = GetParent(child);
    RECT client{};
    RECT text{};
    GetClientRect(box, &client);
    GetWindowRect(child, &text);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&text), 2);
    const LONG width = text.right - text.left;
    SetWindowLongPtrW(child, GWL_STYLE,
                      (GetWindowLongPtrW(child, GWL_STYLE) & ~LONG_PTR{SS_TYPEMASK}) | SS_CENTER);
    SetWindowPos(child, nullptr, (client.right - width) / 2, text.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

}  // namespace

CentredBox::CentredBox(HWND owner) {
    if (owner == nullptr) {
        return;
    }
    boxOwner = owner;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, &CentredBox::watch, nullptr, GetCurrentThreadId());
}

CentredBox::~CentredBox() {
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
    }
    boxOwner = nullptr;
}

// The box is laid out once the system has laid it out for its text, as its dialog
// procedure returns from WM_INITDIALOG and before it is first shown: moved then, it
// is never seen anywhere else. (Earlier, at its first activation, the system may not
// have placed its button yet: the focus it gives the button is what activates it.)
// Once laid out, the hook's work is done.
LRESULT CALLBACK CentredBox::watch(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && boxOwner != nullptr && message->message == WM_INITDIALOG) {
        HWND box = message->hwnd;
        if (isDialog(box) && GetWindow(box, GW_OWNER) == boxOwner) {
            widenForTitle(box);
            centreOver(box, boxOwner);
            EnumChildWindows(box, &centreText, 0);
            boxOwner = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace runtime::win32
