#pragma once
#include <optional>

#include "runtime/core/clock.h"
#include "runtime/win32/handles.h"

namespace runtime::win32 {

// Sleeps until a tick is due or a message comes to the thread's queue. The tick is a
// waitable timer, not SetTimer: a message box's own loop would dispatch WM_TIMER and so
// run the form's timers while it is open, which no other back end does.
class TickWait {
  public:
    // Throws std::runtime_error when no timer can be made.
    TickWait();
    ~TickWait();
    TickWait(const TickWait&) = delete;
    TickWait& operator=(const TickWait&) = delete;

    // Returns after `timeout` (never, without one) or once a message is waiting,
    // also one that was already seen but not yet taken.
    void sleep(std::optional<Micros> timeout) const;

  private:
    using TimePeriod = UINT(WINAPI*)(UINT);
    void raiseSystemTimer();

    KernelHandle timer_;
    // Only on systems whose timers keep to the system clock's tick: winmm, and its
    // call that lowers the tick back to what it was, once raised.
    LibraryHandle winmm_;
    TimePeriod endSystemTimerPeriod_ = nullptr;
};

}  // namespace runtime::win32
