#include "runtime/sdl/sdl_backend.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "runtime/sdl/bench_recorder.h"
#include "runtime/sdl/display_metrics.h"
#include "runtime/sdl/event_translation.h"
#include "runtime/sdl/event_wait.h"
#include "runtime/sdl/frame_damage.h"
#include "runtime/sdl/picture_decoding.h"
#include "runtime/sdl/scene_painter.h"
#include "runtime/sdl/sdl_handles.h"
#include "runtime/sdl/sdl_libraries.h"

namespace runtime {

namespace {

using sdl::SdlPtr;

constexpr Micros kMicrosPerSecond = 1'000'000;
constexpr int kAssumedRefreshRate = 60;
constexpr const char* kBoxTitle = "zarnok";

// How SDL is to run before it starts: set as defaults, so that the environment can
// still override them.
void chooseDefaults() {
    // The frames are few and small, and the core paces them itself: drawing in memory
    // and handing the finished frame over costs least, on a GPU or without one.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // ... straight into the window, rather than through a GPU texture, which on a
    // display without one means a GPU emulated on the CPU, with a thread per core.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // A game in a window of its own, not full screen: leave the desktop's compositor on.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0", SDL_HINT_DEFAULT);
}

bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "wayland";
}

SdlPtr<SDL_Window> openWindow(const FormLayout& layout) {
    // Hidden until the form has loaded; where it goes is the desktop's choice. Its
    // size is the scale's, set once the screen it is on is known. Wayland sizes it in
    // points and, asked for, gives it a buffer of the screen's own pixels (without,
    // the compositor blows it up and it looks soft); there SDL's software renderer
    // has no window surface to draw in, so the window is drawn with OpenGL.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (onWayland()) {
        flags |= SDL_WINDOW_OPENGL;
    }
    const PixelSize size = TwipMapping().size(layout.clientWidth, layout.clientHeight);
    SdlPtr<SDL_Window> window(SDL_CreateWindow(layout.caption.c_str(), SDL_WINDOWPOS_UNDEFINED,
                                               SDL_WINDOWPOS_UNDEFINED, size.width, size.height,
                                               flags));
    if (!window) {
        throw DisplayUnavailable("no display could be opened");
    }
    if (!layout.icon.empty()) {
        const SdlPtr<SDL_Surface> icon = sdl::decodePicture(layout.icon);
        SDL_SetWindowIcon(window.get(), icon.get());
    }
    return window;
}

SdlPtr<SDL_Renderer> openRenderer(SDL_Window* window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0) {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_DEFAULT);
    }
    // No vertical sync: presenting never blocks, the core keeps frames a refresh apart.
    SdlPtr<SDL_Renderer> renderer(SDL_CreateRenderer(window, -1, 0));
    if (!renderer) {
        throw DisplayUnavailable(std::string("the window cannot be drawn in: ") + SDL_GetError());
    }
    return renderer;
}

// SDL's software renderer draws into the window's own surface, which keeps what was
// drawn from one frame to the next, so that a frame can redraw and send just what
// changed. Other renderers draw into a buffer that presenting gives away.
bool drawsInWindowSurface(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Micros displayRefreshPeriod(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    int rate = kAssumedRefreshRate;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    return kMicrosPerSecond / rate;
}

// Waits longer than this are cut in two. The kernel lets a sleep in poll() overrun by
// a thousandth of the time asked for: 2 ms on the formation's 2 s step, which is what
// its ticks came late by. Short waits overrun by microseconds.
constexpr Micros kLongWait = 250 * kMicrosPerMilli;

// How long to sleep towards `deadline`: a long wait stops short of it by more than the
// kernel's slack, and the short wait after it ends on time.
Micros sleepTowards(Micros deadline, Micros now) {
    const Micros left = deadline - now;
    return left > kLongWait ? left - left / 256 - kMicrosPerMilli : left;
}

// Gives the window the client size of its scale, in SDL's units, and brings it back
// onto its screen if it no longer fits where it stands.
void sizeWindow(SDL_Window* window, PixelSize client, double pixelsPerPoint) {
    const int width = static_cast<int>(std::ceil(client.width / pixelsPerPoint));
    const int height = static_cast<int>(std::ceil(client.height / pixelsPerPoint));
    int oldWidth = 0;
    int oldHeight = 0;
    SDL_GetWindowSize(window, &oldWidth, &oldHeight);
    if (width == oldWidth && height == oldHeight) {
        return;
    }
    SDL_SetWindowSize(window, width, height);
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable{};
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 &&
        (x < usable.x || y < usable.y || x + width > usable.x + usable.w ||
         y + height > usable.y + usable.h)) {
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
}

// The events after which the window may stand on another screen, or learn its frame.
bool mayChangeScreen(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) {
        return false;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return true;
        default:
            return false;
    }
}

}  // namespace

struct SdlBackend::Impl {
    explicit Impl(const FormLayout& form)
        : layout(form),
          window(openWindow(layout)),
          screen(sdl::readScreen(window.get())),
          scale(layout.clientWidth, layout.clientHeight, screen.metrics),
          renderer(sizedRenderer()),
          painter(renderer.get(), layout, scale.mapping()),
          damage(scale.client().width, scale.client().height, scale.mapping()),
          partialFrames(drawsInWindowSurface(renderer.get())),
          waiter(window.get()),
          refreshPeriod(displayRefreshPeriod(window.get())) {
        recorder.refreshPeriod(refreshPeriod);
        // Keys are read as keys; nothing here takes text, so no input method is asked.
        SDL_StopTextInput();
    }

    // The window takes its size before the renderer opens, which then starts with a
    // surface of the right size.
    SdlPtr<SDL_Renderer> sizedRenderer() {
        sizeWindow(window.get(), scale.client(), screen.pixelsPerPoint);
        return openRenderer(window.get());
    }

    // The scale the window is drawn at now, which the message box is to follow too.
    const TwipMapping& scaleMapping() const { return scale.mapping(); }
    // A font of `points` in device pixels at that scale: the score's 18 points are 24
    // pixels at 96 dpi, 48 at 192.
    double fontPixels(int points) const { return points * scale.mapping().dpi() / 72; }

    // Follows the window to the screen it stands on now: at another scale (another
    // density, a frame that no longer fits) it is resized and drawn whole again, with
    // the pictures and fonts of that scale. True when it was.
    bool followScreen() {
        const double pixelsPerPoint = screen.pixelsPerPoint;
        screen = sdl::readScreen(window.get());
        if (!scale.rescale(screen.metrics) && screen.pixelsPerPoint == pixelsPerPoint) {
            return false;
        }
        sizeWindow(window.get(), scale.client(), screen.pixelsPerPoint);
        painter = sdl::ScenePainter(renderer.get(), layout, scale.mapping());
        damage = sdl::FrameDamage(scale.client().width, scale.client().height, scale.mapping());
        return true;
    }

    void take(const SDL_Event& event, std::vector<InputEvent>& events) {
        if (event.type == SDL_WINDOWEVENT &&
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            refreshPeriod = displayRefreshPeriod(window.get());
            recorder.refreshPeriod(refreshPeriod);
        }
        if (mayChangeScreen(event) && followScreen()) {
            events.push_back(InputEvent{InputEvent::Type::Exposed});
        }
        if (const auto input = sdl::translateEvent(event)) {
            if (input->type == InputEvent::Type::KeyDown) {
                recorder.keyDown(input->keyCode);
            } else if (input->type == InputEvent::Type::Exposed) {
                recorder.exposed();
                damage.invalidate();
            }
            events.push_back(*input);
        }
    }

    // Draws what changed since the frame before and sends it to the window; false
    // when nothing shown has changed.
    bool drawFrame(const ControlStore& scene) {
        const std::vector<SDL_Rect>& areas = damage.changes(scene);
        if (areas.empty()) {
            return false;
        }
        if (!partialFrames || damage.wholeWindow()) {
            painter.paint(scene);
            SDL_RenderPresent(renderer.get());
        } else {
            painter.paint(scene, areas);
            SDL_RenderFlush(renderer.get());
            SDL_UpdateWindowSurfaceRects(window.get(), areas.data(),
                                         static_cast<int>(areas.size()));
        }
        return true;
    }

    void showBox(const char* text) const {
        // One OK button, which Enter and Escape press too.
        const SDL_MessageBoxButtonData ok{
            SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
            "OK"};
        const SDL_MessageBoxData box{0, window.get(), kBoxTitle, text, 1, &ok, nullptr};
        int pressed = 0;
        SDL_ShowMessageBox(&box, &pressed);
    }

    // Declared in the order they open; they close in the reverse one.
    sdl::VideoLibrary video;
    sdl::ImageLibrary images;
    sdl::FontLibrary fonts;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    FormLayout layout;
    SdlPtr<SDL_Window> window;
    sdl::ScreenReading screen;
    WindowScale scale;
    SdlPtr<SDL_Renderer> renderer;
    sdl::ScenePainter painter;
    sdl::FrameDamage damage;
    bool partialFrames;
    sdl::EventWait waiter;
    Micros refreshPeriod;
    sdl::BenchRecorder recorder{start};
};

SdlBackend::SdlBackend(const FormLayout& layout) {
    chooseDefaults();
    impl_ = std::make_unique<Impl>(layout);
}

SdlBackend::~SdlBackend() = default;

Micros SdlBackend::now() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 impl_->start)
        .count();
}

void SdlBackend::show() {
    SDL_ShowWindow(impl_->window.get());
    // Shown, it has its frame and its screen.
    impl_->followScreen();
}

void SdlBackend::wait(std::optional<Micros> deadline, std::vector<InputEvent>& events) {
    using Woken = sdl::EventWait::Woken;
    const std::size_t before = events.size();
    // Whatever the display has sent is taken in before sleeping: some of it may have
    // been read while the last frame went out, and no sleep would notice it. After a
    // sleep that nothing ended there is nothing new to take in.
    Woken woken = Woken::ForInput;
    for (;;) {
        if (woken == Woken::ForInput) {
            SDL_PumpEvents();
            SDL_Event event{};
            while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
                impl_->take(event, events);
            }
        }
        // Input the form does not see (the mouse, say) does not end the wait, nor does
        // a wake that came early; an error of the queue does, rather than spin here.
        const Micros t = now();
        if (events.size() > before || (deadline && t >= *deadline) || woken == Woken::Failed) {
            return;
        }
        std::optional<SDL_Event> taken;
        const std::optional<Micros> timeout =
            deadline ? std::optional(sleepTowards(*deadline, t)) : std::nullopt;
        woken = impl_->waiter.sleep(timeout, taken);
        impl_->recorder.woke();
        if (taken) {
            impl_->take(*taken, events);
        }
    }
}

Micros SdlBackend::refreshPeriod() const {
    return impl_->refreshPeriod;
}

void SdlBackend::present(const ControlStore& scene) {
    impl_->recorder.frameBegins();
    if (impl_->drawFrame(scene)) {
        impl_->recorder.frameShown(scene);
    }
}

// The box runs its own event loop until it is dismissed, and the form's loop stands
// still meanwhile: no timer event reaches the form while a box is open. The core
// takes the ticks that fell due then once each when the box has gone.
void SdlBackend::messageBox(const std::string& text) {
    impl_->showBox(text.c_str());
}

void SdlBackend::reportError(const RunError& error) {
    const std::string line = error.reportLine();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    impl_->showBox(line.c_str());
}

void SdlBackend::tickDispatched(const Control& timer, Micros due) {
    impl_->recorder.tick(timer, due);
}

}  // namespace runtime
