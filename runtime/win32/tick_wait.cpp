#include "runtime/win32/tick_wait.h"

#include <timeapi.h>
#include <windows.h>

#include <stdexcept>

#include "runtime/win32/system_library.h"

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
        raiseSystemTimer();
    }
    if (!timer_) {
        throw std::runtime_error("no timer can be made");
    }
}

TickWait::~TickWait() {
    if (endSystemTimerPeriod_ != nullptr) {
        endSystemTimerPeriod_(1);
    }
}

// Without winmm the ticks come on the 15.6 ms clock, a little late, and the game plays.
void TickWait::raiseSystemTimer() {
    winmm_ = loadSystemLibrary(L"winmm.dll");
    const auto begin = systemFunction<TimePeriod>(winmm_, "timeBeginPeriod");
    const auto end = systemFunction<TimePeriod>(winmm_, "timeEndPeriod");
    if (begin != nullptr && end != nullptr && begin(1) == TIMERR_NOERROR) {
        endSystemTimerPeriod_ = end;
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
