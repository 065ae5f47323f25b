// The floor: a window of the game's size showing its start scene, drawn once, and a
// program that then only sleeps in SDL_WaitEvent until the window is closed. Nothing
// that shows this window can cost less; the game is measured against it. Its figures
// (the moment of its first frame, on CLOCK_MONOTONIC) go to stderr, one per line.
#include <cstdio>

#include "bench/reference_scene.h"

int main() {
    bench::ReferenceWindow window(bench::ReferenceWindow::Renderer::Software, 0);
    window.drawFrame();
    std::fprintf(stderr, "first_frame_us %lld\n", static_cast<long long>(window.firstFrameAt()));
    std::fflush(stderr);
    SDL_Event event{};
    while (SDL_WaitEvent(&event) == 1 && !bench::isQuit(event)) {
    }
    std::fprintf(stderr, "frames %ld\n", window.framesDrawn());
    return 0;
}
