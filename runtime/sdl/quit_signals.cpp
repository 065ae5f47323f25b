#include "runtime/sdl/quit_signals.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace runtime::sdl {

namespace {

// What a signal handler may touch: the flag and the descriptor, set up once before
// any handler can run. An eventfd rather than a pipe: one descriptor, not two.
volatile std::sig_atomic_t signalled = 0;
int wake = -1;

extern "C" void onQuitSignal(int /*signal*/) {
    signalled = 1;
    // Never read: once written, it stays readable for good.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
}

void take(int number) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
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
    take(SIGTERM);
    take(SIGINT);
}

bool quitSignalled() {
    return signalled != 0;
}

int quitSignalDescriptor() {
    return wake;
}

}  // namespace runtime::sdl
