#include <windows.h>

#include <exception>
#include <string>

#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/runtime.h"
#include "runtime/win32/win32_backend.h"

// A windowed program: Windows starts it here, with no console.
int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    const runtime::FormLayout form = layout::zarnokLayout();
    try {
        runtime::Win32Backend backend(form);
        runtime::Runtime rt(form, backend);
        game::Zarnok zarnok(rt);
        return rt.run();
    } catch (const std::exception& e) {
        // A window that could not be set up, or a failure of the window's own: one box,
        // not a crash.
        runtime::showStartFailure(form, form.applicationTitle + ": " + e.what());
        return 1;
    }
}
