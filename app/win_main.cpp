#include <windows.h>

#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/program.h"
#include "runtime/win32/system_library.h"
#include "runtime/win32/win32_backend.h"

// Before any other code of the program, the constructors of the libraries linked in
// included: the stack guard of the hardened build (GCC's libssp) is set up from the
// system's random numbers, whose cryptography loads DLLs of its own.
[[gnu::constructor(101)]] void searchSystemFolderOnlyFirst() {
    runtime::win32::searchSystemFolderOnly();
}

// A windowed program: Windows starts it here, with no console.
int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    return runtime::runProgram<runtime::Win32Backend, game::Zarnok>(layout::zarnokLayout());
}
