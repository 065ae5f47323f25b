#include "runtime/win32/box_placement.h"

#include <algorithm>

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
    hook_ = SetWindowsHookExW(WH_CBT, &CentredBox::watch, nullptr, GetCurrentThreadId());
}

CentredBox::~CentredBox() {
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
    }
    boxOwner = nullptr;
}

// The box is laid out for its text before it is first activated, just before it is
// shown: moved then, it is never seen anywhere else. Once moved, the hook's work is
// done; any later activation (the player coming back to the box) leaves it be.
LRESULT CALLBACK CentredBox::watch(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && boxOwner != nullptr) {
        const auto box = reinterpret_cast<HWND>(wParam);
        if (isDialog(box) && GetWindow(box, GW_OWNER) == boxOwner) {
            centreOver(box, boxOwner);
            EnumChildWindows(box, &centreText, 0);
            boxOwner = nullptr;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace runtime::win32
