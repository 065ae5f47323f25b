#include "runtime/sdl/quit_signals.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace runtime::sdl {

namespace {

// How long the program has, from the first signal, to end by itself: the end of a
// process takes a few milliseconds more, and it is gone within a second.
constexpr long kGraceNanos = 700'000'000;
constexpr unsigned kFallbackGraceSeconds = 1;

// What a signal handler may touch: the flags, the status and the two handles, set up
// once before any handler can run. An eventfd rather than a pipe: one descriptor, not
// two. The flags are atomics that need no lock, which a handler may use; the handler
// may run on any thread that leaves the signal unblocked.
std::atomic<bool> signalled{false};
std::atomic<int> endStatus{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
int wake = -1;
timer_t deadline{};
bool haveDeadline = false;

// The first signal wakes the loop and starts the time, whose end brings the signal
// again; the one after ends the program at once. Only async-signal-safe calls here.
extern "C" void onQuitSignal(int /*signal*/) {
    if (signalled.exchange(true)) {
        _exit(endStatus.load());
    }
    // The interrupted code may read errno after this returns (libwayland does, to
    // tell EINTR from a failure).
    const int savedErrno = errno;
    // Never read: once written, it stays readable for good.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
    const itimerspec grace{{0, 0}, {0, kGraceNanos}};
    if (!haveDeadline || timer_settime(deadline, 0, &grace, nullptr) != 0) {
        // A whole second, ended by a SIGALRM that comes here too.
        alarm(kFallbackGraceSeconds);
    }
    errno = savedErrno;
}

// Gives the signal to the handler above.
bool handle(int number) {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    // Each waits for the other's handler: the second of two that come together ends
    // the program, rather than both being taken as the first.
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGINT);
    // Calls that the signal interrupts go on, as they would have without the handler.
    action.sa_flags = SA_RESTART;
    return sigaction(number, &action, nullptr) == 0;
}

// True when the signal is taken: where it was ignored at the start it stays ignored.
bool take(int number) {
    struct sigaction current {};
    return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
           handle(number);
}

// The time after the first signal ends in a signal that the handler takes as the
// second: one of the two, or, where the system has no timer to spare, SIGALRM.
void setUpDeadline(int signalTaken) {
    sigevent expiry{};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = signalTaken;
    haveDeadline = timer_create(CLOCK_MONOTONIC, &expiry, &deadline) == 0;
    if (!haveDeadline) {
        handle(SIGALRM);
    }
}

}  // namespace

void takeQuitSignals() {
    if (wake >= 0) {
        return;
    }
    wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        return;
    }
    // Held back until the time is ready for the handler.
    sigset_t both;
    sigset_t before;
    sigemptyset(&both);
    sigaddset(&both, SIGTERM);
    sigaddset(&both, SIGINT);
    pthread_sigmask(SIG_BLOCK, &both, &before);
    const bool term = take(SIGTERM);
    const bool interrupt = take(SIGINT);
    if (term || interrupt) {
        setUpDeadline(term ? SIGTERM : SIGINT);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool quitSignalled() {
    return signalled.load();
}

int quitSignalDescriptor() {
    return wake;
}

void quitSignalsEndFailed() {
    endStatus.store(1);
}

}  // namespace runtime::sdl
