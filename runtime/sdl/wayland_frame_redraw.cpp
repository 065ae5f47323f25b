#include "runtime/sdl/wayland_frame_redraw.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cstring>

namespace runtime::sdl {

namespace {

WaylandFrameRedraw* self(void* data) {
    return static_cast<WaylandFrameRedraw*>(data);
}

void onDone(void* data, wl_callback*, std::uint32_t) {
    self(data)->frameDone();
}

constexpr wl_callback_listener kShownListener = {onDone};

void onGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    self(data)->global(interface);
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

wl_surface* surfaceOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
        return nullptr;
    }
    return info.info.wl.surface;
}

}  // namespace

WaylandFrameRedraw::WaylandFrameRedraw(wl_display* display, SDL_Window* window) : window_(window) {
    if (display == nullptr) {
        return;
    }
    surface_ = surfaceOf(window);
    registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
}

WaylandFrameRedraw::~WaylandFrameRedraw() {
    if (shown_ != nullptr) {
        wl_callback_destroy(shown_);
    }
    if (registry_ != nullptr) {
        wl_registry_destroy(registry_);
    }
}

void WaylandFrameRedraw::afterShown() {
    if (surface_ == nullptr || shown_ != nullptr) {
        return;
    }
    // Goes out with SDL's next commit of the window. The compositor answers it once it
    // has composed the window; weston tells the frame's surfaces which screen they are
    // on as it composes them, before that answer, and libdecor redraws them at that
    // screen's scale as it hears of it.
    shown_ = wl_surface_frame(surface_);
    wl_callback_add_listener(shown_, &kShownListener, this);
}

void WaylandFrameRedraw::frameDone() {
    wl_callback_destroy(shown_);
    shown_ = nullptr;
    if (compositorDrawsFrames_) {
        return;  // SDL asks the compositor for the frame, and libdecor draws none
    }
    // A change of what the frame offers redraws it, and two changes give it back: the
    // first drawing's commit carries the damage of the drawing at the new scale, the
    // second's the damage of the first, each all of the frame. Both commits wait for
    // the window's own, which the exposure libdecor reports brings. libdecor's plugin
    // draws here too, as the events for the frame's surfaces are handed over.
    const bool resizable = (SDL_GetWindowFlags(window_) & SDL_WINDOW_RESIZABLE) != 0;
    SDL_SetWindowResizable(window_, resizable ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(window_, resizable ? SDL_TRUE : SDL_FALSE);
}

void WaylandFrameRedraw::global(const char* interface) {
    // With it, SDL 2.26 has the compositor draw the frame (and libdecor would too).
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        compositorDrawsFrames_ = true;
    }
}

}  // namespace runtime::sdl
