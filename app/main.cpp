#include <cstdlib>

#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/program.h"
#include "runtime/sdl/sdl_backend.h"
#include "runtime/sdl/standard_streams.h"

namespace {

// The game starts no other program. SDL talks to the session's message bus where there
// is one; where none is set, libdbus would start one, running a dbus-launch found on
// the PATH. An address of no known kind makes it fail at once instead.
void keepToItself() {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace

int main() {
    runtime::sdl::holdStandardStreams();
    keepToItself();
    return runtime::runProgram<runtime::SdlBackend, game::Zarnok>(layout::zarnokLayout());
}
