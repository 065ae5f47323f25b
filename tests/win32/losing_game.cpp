// The game as zarnok.exe runs it, but losing in seconds (tests/support/losing_layout.h):
// for the tests of what a player does while the You Lose box is up.
#include <windows.h>

#include "game/zarnok.h"
#include "runtime/core/program.h"
#include "runtime/win32/win32_backend.h"
#include "tests/support/losing_layout.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    return runtime::runProgram<runtime::Win32Backend, game::Zarnok>(
        testing_support::losingLayout());
}
