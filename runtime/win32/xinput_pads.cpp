/*
 * Polls the gamepads and appends what changed to a list of input events, either when the owner
 * calls read() or, while a message box runs its own loop, from a timer on a message-only window.
 * Both paths go through read(), so they share the connected slots and the times of the last read
 * and the next search. watchBox() keeps a pointer to the caller's event list, so that list must
 * outlive the watch, which stopWatchingBox() ends.
 */
#include "runtime/win32/xinput_pads.h"

#include <algorithm>
#include <cwchar>

#include "runtime/win32/system_library.h"

namespace runtime::win32 {

namespace {

constexpr UINT_PTR kBoxTimer = 1;
constexpr wchar_t kTimerWindowClass[] = L"BrellixPadTimer";

PadReading readingOf(const XINPUT_GAMEPAD& pad) {
    const auto held = [&pad](WORD button) { return (pad.wButtons & button) != 0; };
    PadReading reading;
    reading.dpadLeft = held(XINPUT_GAMEPAD_DPAD_LEFT);
    reading.dpadRight = held(XINPUT_GAMEPAD_DPAD_RIGHT);
    reading.south = held(XINPUT_GAMEPAD_A);
    reading.start = held(XINPUT_GAMEPAD_START);
    // The axis runs from -32768 to 32767, so its lowest value divides to just under -1 and needs
    // the clamp.
    reading.stickX = std::clamp(static_cast<float>(pad.sThumbLX) / 32767.0F, -1.0F, 1.0F);
    return reading;
}

struct BoxSearch {
    HWND owner;
    HWND found = nullptr;
};

// The message box is the dialog of the thread that its owner owns.
BOOL CALLBACK findBox(HWND window, LPARAM search) {
    auto* s = reinterpret_cast<BoxSearch*>(search);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // #32770 is the window class of system dialogs; a longer name is cut to 15 characters and
    // still cannot match.
    if (std::wcscmp(name, L"#32770") == 0 && GetWindow(window, GW_OWNER) == s->owner &&
        IsWindowVisible(window) != 0) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// getState_ is looked up in library_, so library_ has to stay declared before it.
XInputPads::XInputPads(const Clock& clock)
    : clock_(clock),
      library_(loadSystemLibrary(L"xinput1_4.dll")),
      getState_(systemFunction<GetState>(library_, "XInputGetState")) {}

XInputPads::~XInputPads() = default;

bool XInputPads::read(Micros at, std::vector<InputEvent>& events) {
    if (getState_ == nullptr || at < nextReadAt()) {
        return false;
    }
    // nextSearch_ starts at 0, so the first read tries all the slots.
    const bool search = at >= nextSearch_;
    if (search) {
        nextSearch_ = at + kPadSearchInterval;
    }
    lastRead_ = at;
    bool dismisses = false;
    for (DWORD slot = 0; slot < connected_.size(); ++slot) {
        bool& connected = connected_[slot];
        if (!connected && !search) {
            continue;
        }
        XINPUT_STATE state{};
        if (getState_(slot, &state) == ERROR_SUCCESS) {
            connected = true;
            // The call stands left of the || so that a pad is still read after an earlier one has
            // set dismisses.
            dismisses = pads_.read(slot, readingOf(state.Gamepad), at, events) || dismisses;
        } else if (connected) {
            connected = false;
            pads_.remove(slot, at, events);
        }
    }
    return dismisses;
}

Micros XInputPads::nextReadAt() const {
    if (getState_ == nullptr) {
        return INT64_MAX;
    }
    return pads_.anyConnected() ? std::min(lastRead_ + refreshInterval_, nextSearch_) : nextSearch_;
}

void XInputPads::watchBox(HWND owner, std::vector<InputEvent>& keys) {
    if (getState_ == nullptr) {
        return;
    }
    if (!timerWindow_) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kTimerWindowClass;
        RegisterClassW(&wc);
        timerWindow_.reset(CreateWindowExW(0, kTimerWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                           nullptr, wc.hInstance, nullptr));
        if (!timerWindow_) {
            return;
        }
        SetWindowLongPtrW(timerWindow_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    boxOwner_ = owner;
    boxKeys_ = &keys;
    armBoxTimer();
}

void XInputPads::stopWatchingBox() {
    if (timerWindow_) {
        KillTimer(timerWindow_.get(), kBoxTimer);
    }
    boxOwner_ = nullptr;
    boxKeys_ = nullptr;
    // The interval armBoxTimer() computes is never 0, so the next box always sets its timer
    // afresh.
    timerMs_ = 0;
}

// The timer runs at the pads' own pace: a refresh while one is connected, a second
// while none is.
void XInputPads::armBoxTimer() {
    const Micros wait = std::max<Micros>(nextReadAt() - clock_.now(), 0);
    // Rounds up, so that the timer does not fire just before the pads are due: 16,667 µs gives 17
    // ms.
    const UINT ms = static_cast<UINT>(
        std::clamp<Micros>((wait + 999) / 1000, USER_TIMER_MINIMUM, kPadSearchInterval / 1000));
    // SetTimer restarts the countdown, so a timer already at this pace is left running.
    if (ms != timerMs_) {
        SetTimer(timerWindow_.get(), kBoxTimer, ms, nullptr);
        timerMs_ = ms;
    }
}

void XInputPads::onBoxTimer() {
    // KillTimer leaves a WM_TIMER already in the queue, which can arrive once the watch has ended.
    if (boxOwner_ == nullptr) {
        return;
    }
    if (read(clock_.now(), *boxKeys_)) {
        BoxSearch search{boxOwner_};
        EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            // Posted rather than sent, so this handler returns before the box acts on it.
            PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    armBoxTimer();
}

LRESULT CALLBACK XInputPads::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kBoxTimer) {
        auto* pads = reinterpret_cast<XInputPads*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (pads != nullptr) {
            pads->onBoxTimer();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace runtime::win32
