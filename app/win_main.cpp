#include <windows.h>

#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/program.h"
#include "runtime/win32/win32_backend.h"

// A windowed program: Windows starts it here, with no console.
int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    return runtime::runProgram<runtime::Win32Backend, game::Zarnok>(layout::zarnokLayout());
}
