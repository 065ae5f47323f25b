#include <cstdio>
#include <exception>

#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/runtime.h"
#include "runtime/sdl/sdl_backend.h"

int main() {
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
