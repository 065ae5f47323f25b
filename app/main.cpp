#include "game/zarnok.h"
#include "layout/zarnok_layout.h"
#include "runtime/core/program.h"
#include "runtime/sdl/sdl_backend.h"

int main() {
    return runtime::runProgram<runtime::SdlBackend, game::Zarnok>(layout::zarnokLayout());
}
