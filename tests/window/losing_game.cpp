// The game as zarnok runs it, but losing in seconds (tests/support/losing_layout.h):
// for the tests of what a player does while the You Lose box is up.
#include <cstdlib>

#include "game/zarnok.h"
#include "runtime/core/program.h"
#include "runtime/sdl/sdl_backend.h"
#include "tests/support/losing_layout.h"

int main() {
    // As zarnok: no session bus started behind the test's back.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    return runtime::runProgram<runtime::SdlBackend, game::Zarnok>(testing_support::losingLayout());
}
