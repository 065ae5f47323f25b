#include "runtime/win32/tick_wait.h"

#include <timeapi.h>
#include <windows.h>

#include <stdexcept>

namespace runtime::win32 {

namespace {

// Windows 10 1803 and later: a timer that keeps to its time without raising the
// resolution of the whole system's clock. Older headers do not name it.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

constexpr LONGLONG kHundredNanosPerMicro = 10;

}  // namespace

TickWait::TickWait() {
    timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
    if (!timer_) {
        // Systems without it wake a timer on the system clock's tick, 15.6 ms unless
        // asked for 1 ms while the window is open.
        timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
        raisedSystemTimer_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    if (!timer_) {
        throw std::runtime_error("no timer can be made");
    }
}

TickWait::~TickWait() {
    if (raisedSystemTimer_) {
        timeEndPeriod(1);
    }
}

void TickWait::sleep(std::optional<Micros> timeout) const {
    HANDLE timer = timer_.get();
    DWORD handles = 0;
    if (timeout) {
        if (*timeout <= 0) {
            return;
        }
        // Negative: a time from now, in units of 100 ns. Setting the timer also clears
        // a signal left from a wait that a message ended first.
        LARGE_INTEGER due{};
        due.QuadPart = -*timeout * kHundredNanosPerMicro;
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) == 0) {
            throw std::runtime_error("the timer cannot be set");
        }
        handles = 1;
    }
    MsgWaitForMultipleObjectsEx(handles, handles != 0 ? &timer : nullptr, INFINITE, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}

}  // namespace runtime::win32
