#include <cstdio>
#include <cstdlib>
#include <exception>

#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/runtime.h"
#include "runtime/sdl/sdl_backend.h"

namespace {

// The game starts no other program. SDL talks to the session's message bus where there
// is one; where none is set, libdbus would start one, running a dbus-launch found on
// the PATH. An address of no known kind makes it fail at once instead.
void keepToItself() {
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

}  // namespace

int main() {
    keepToItself();
    const runtime::FormLayout form = layout::zarnokLayout();
    try {
        runtime::SdlBackend backend(form);
        runtime::Runtime rt(form, backend);
        game::Zarnok zarnok(rt);
        return rt.run();
    } catch (const std::exception& e) {
        // No display, or a window that could not be set up: one line, not a crash.
        std::fprintf(stderr, "zarnok: %s\n", e.what());
        return 1;
    }
}
