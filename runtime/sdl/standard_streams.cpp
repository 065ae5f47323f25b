#include "runtime/sdl/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace runtime::sdl {

namespace {

bool isClosed(int descriptor) {
    return fcntl(descriptor, F_GETFD) < 0 && errno == EBADF;
}

// The lowest free descriptor is the closed one: those below it are open by now.
// /dev/null takes what is written and gives nothing to read; where it cannot be had
// (a bare chroot), the root directory still holds the place, and what is written to it
// fails, as to a log that is gone.
void holdPlace() {
    if (open("/dev/null", O_RDWR) < 0) {
        open("/", O_RDONLY | O_DIRECTORY);
    }
}

}  // namespace

void holdStandardStreams() {
    for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (isClosed(descriptor)) {
            holdPlace();
        }
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace runtime::sdl
