/*
 * Sends a line, escaped and newline-terminated, to standard error with unbuffered writes.
 */
#include "runtime/sdl/log_line.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/core/log_text.h"

namespace runtime::sdl {

void writeLogLine(std::string_view line) {
    const std::string text = printableLine(line) + "\n";
    std::string_view left = text;
    // A write may take only part: after 10 of 30 bytes, the remaining 20 go next. An interrupted
    // write is repeated.
    while (!left.empty()) {
        const ssize_t written = write(STDERR_FILENO, left.data(), left.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // dropped: nobody can be told
        }
        left.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace runtime::sdl
