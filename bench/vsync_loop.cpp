// The common game loop: every frame, take whatever events are waiting, draw the
// whole scene and present it, paced by vertical sync. It is what the game's CPU use
// is held against.
//
// Usage: vsync_loop [software]. By default it draws with the renderer SDL picks for a
// program that does not choose one, as most games leave it to; with "software", as
// the game draws, with SDL's software renderer straight into the window.
//
// A display without vertical sync (Xvfb, for one) returns from presenting at once;
// the loop then sleeps with SDL_Delay to the next refresh instead, as a blocking
// present would have, and says so. Its figures go to stderr, one per line.
#include <cstdio>
#include <cstring>

#include "bench/reference_scene.h"

namespace {

// Frames timed before deciding whether presenting waits for the display.
constexpr int kProbeFrames = 30;

}  // namespace

int main(int argc, char** argv) {
    using Renderer = bench::ReferenceWindow::Renderer;
    const bool software = argc > 1 && std::strcmp(argv[1], "software") == 0;
    bench::ReferenceWindow window(software ? Renderer::Software : Renderer::SdlDefault,
                                  SDL_RENDERER_PRESENTVSYNC);
    std::fprintf(stderr, "renderer %s\n", window.rendererName());
    const std::int64_t period = window.refreshPeriod();
    bool emulate = false;
    std::int64_t probeStart = 0;
    std::int64_t nextFrame = 0;
    long pacedFrom = 0;
    std::int64_t lastFrame = 0;
    bool running = true;
    while (running) {
        SDL_Event event{};
        while (SDL_PollEvent(&event) == 1) {
            running = running && !bench::isQuit(event);
        }
        window.drawFrame();
        const std::int64_t now = bench::monotonicMicros();
        lastFrame = now;
        if (window.framesDrawn() == 1) {
            std::fprintf(stderr, "first_frame_us %lld\n",
                         static_cast<long long>(window.firstFrameAt()));
            std::fflush(stderr);
            probeStart = now;
        } else if (window.framesDrawn() == kProbeFrames + 1 && !emulate) {
            // Vertical sync that blocks takes about a period a frame; one that does not
            // lets these frames through in a fraction of that.
            emulate = now - probeStart < kProbeFrames * period / 2;
            std::fprintf(stderr, "vsync_blocks %d\nrefresh_us %lld\npaced_from_us %lld\n",
                         emulate ? 0 : 1, static_cast<long long>(period),
                         static_cast<long long>(now));
            std::fflush(stderr);
            pacedFrom = window.framesDrawn();
            nextFrame = now + period;
        }
        if (emulate) {
            // Presents a refresh apart, on a grid that a late frame does not shift.
            const std::int64_t wait = nextFrame - now;
            if (wait > 0) {
                SDL_Delay(static_cast<Uint32>(wait / 1000));
            }
            nextFrame += period;
            if (nextFrame < now) {
                nextFrame = now + period;
            }
        }
    }
    std::fprintf(stderr, "frames %ld\npaced_frames %ld\nlast_frame_us %lld\n", window.framesDrawn(),
                 window.framesDrawn() - pacedFrom, static_cast<long long>(lastFrame));
    return 0;
}
