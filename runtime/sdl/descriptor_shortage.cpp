#include "runtime/sdl/descriptor_shortage.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace runtime::sdl {

namespace {

// As many as a library opens at once at start-up: SDL's X11 driver keeps two
// connections to the display.
constexpr int kDescriptorsNeeded = 2;

}  // namespace

std::optional<std::string> descriptorShortage() {
    std::array<int, kDescriptorsNeeded> probes{};
    probes.fill(-1);
    int error = 0;
    for (int& probe : probes) {
        probe = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (probe < 0) {
            error = errno;
            break;
        }
    }
    for (const int probe : probes) {
        if (probe >= 0) {
            close(probe);
        }
    }
    if (error == 0) {
        return std::nullopt;
    }
    std::string why = std::strerror(error);
    if (!why.empty()) {
        why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    }
    return why;
}

}  // namespace runtime::sdl
