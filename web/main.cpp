/*
 * Runs the game on the web backend and exits with its status.
 */
#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/program.h"
#include "runtime/web/web_backend.h"

int main() {
    const int status =
        runtime::runProgram<runtime::WebBackend, game::Zarnok>(layout::zarnokLayout());
    // Must follow runProgram's return, so the status is held meanwhile.
    runtime::WebBackend::ended();
    return status;
}
