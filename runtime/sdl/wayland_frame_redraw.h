#pragma once
#include <SDL_video.h>

#include <cstdint>

struct wl_callback;
struct wl_display;
struct wl_registry;
struct wl_surface;

namespace runtime::sdl {

// The window's frame drawn whole at the scale of the screen it is on. Where the
// compositor leaves the frame to the client, SDL 2.26 has it drawn by libdecor, whose
// cairo plugin (0.1.1) commits each of the frame's surfaces before it damages them: a
// commit carries the damage of the drawing before it. It learns a surface's scale only
// once the window is shown, and redrawn at scale 2 then, the frame's new buffers, twice
// as large, come with the damage of the old ones, a quarter of them. It also destroys
// the buffers the compositor shows before their successors are shown, with the
// window's next commit. weston 10 without its window animations then shows no more of
// the frame than that quarter (the left half of the caption's top, no buttons, the
// shadow at the top left) until the pointer crosses the frame. Once the compositor has
// shown the window at a new scale, the frame is drawn twice more, which leaves its last
// commit damaged all over.
class WaylandFrameRedraw {
  public:
    // Does nothing off Wayland (`display` null).
    WaylandFrameRedraw(wl_display* display, SDL_Window* window);
    ~WaylandFrameRedraw();
    WaylandFrameRedraw(const WaylandFrameRedraw&) = delete;
    WaylandFrameRedraw& operator=(const WaylandFrameRedraw&) = delete;

    // The window is shown, or stands at another scale: its frame is drawn again once the
    // compositor has shown the window so, with the frame's surfaces at that scale.
    void afterShown();

    // libwayland's events, as it hands them over during SDL's pump.
    void frameDone();
    void global(const char* interface);

  private:
    SDL_Window* window_;
    wl_surface* surface_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_callback* shown_ = nullptr;
    bool compositorDrawsFrames_ = false;
};

}  // namespace runtime::sdl
