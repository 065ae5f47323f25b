// zarnok.exe as the player has it, but for the layout: "You Lose" comes some steps of
// 2 s after the start (6, or as many as the command line says), and again as soon after
// each box, for the tests of the box under Wine that would otherwise wait two minutes.
#include <windows.h>

#include <cstdlib>

#include "game/zarnok.h"
#include "runtime/core/program.h"
#include "runtime/win32/win32_backend.h"
#include "tests/support/losing_layout.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR commandLine,
                   int /*show*/) {
    const int steps = commandLine != nullptr && *commandLine != '\0' ? std::atoi(commandLine) : 6;
    return runtime::runProgram<runtime::Win32Backend, game::Zarnok>(
        testing_support::losingLayout(steps));
}
