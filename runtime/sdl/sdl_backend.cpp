#include "runtime/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "runtime/core/platform_stamps.h"
#include "runtime/sdl/bench_recorder.h"
#include "runtime/sdl/box_layout.h"
#include "runtime/sdl/box_window.h"
#include "runtime/sdl/display_metrics.h"
#include "runtime/sdl/event_translation.h"
#include "runtime/sdl/event_wait.h"
#include "runtime/sdl/font_match.h"
#include "runtime/sdl/gamepad_reader.h"
#include "runtime/sdl/in_window_box.h"
#include "runtime/sdl/key_filter.h"
#include "runtime/sdl/key_map.h"
#include "runtime/sdl/log_line.h"
#include "runtime/sdl/picture_decoding.h"
#include "runtime/sdl/quit_signals.h"
#include "runtime/sdl/scene_painter.h"
#include "runtime/sdl/sdl_handles.h"
#include "runtime/sdl/sdl_libraries.h"
#include "runtime/sdl/server_keys.h"
#include "runtime/sdl/wayland_frame_redraw.h"
#include "runtime/sdl/wayland_held_keys.h"
#include "runtime/sdl/window_placement.h"
#include "runtime/sdl/x11_display_faults.h"
#include "runtime/sdl/x11_window_hints.h"

namespace runtime {

namespace {

using sdl::SdlPtr;

constexpr Micros kMicrosPerSecond = 1'000'000;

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
    // A close of the game's window is told by the window's own event. SDL would also
    // send a quit after it when the window is its last, as it is with the box inside it
    // on Wayland, and a quit under a box ends the program at once, as a signal does;
    // the close waits for the box. Not left to the environment: the rule hangs on it.
    SDL_SetHintWithPriority(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0", SDL_HINT_OVERRIDE);
}

bool onWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "wayland";
}

// The Wayland display the window is on, if it is on one.
wl_display* waylandDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
        return nullptr;
    }
    return info.info.wl.display;
}

// Whether the Wayland connection has failed: the compositor gone, or a protocol error.
bool waylandLost(wl_display* wayland) {
    return wayland != nullptr && wl_display_get_error(wayland) != 0;
}

// The face of the form's label, which the box writes in too.
std::string labelFace(const FormLayout& layout) {
    const auto label =
        std::find_if(layout.controls.begin(), layout.controls.end(),
                     [](const ControlDesign& c) { return c.kind == ControlKind::Label; });
    return label == layout.controls.end() ? std::string() : label->font.face;
}

// Fonts that cannot draw what the form shows are told of before the window opens, and
// once the display's connections are open, as they are when the fonts are opened: the
// labels' digits and captions, and the printable ASCII of the boxes.
void checkFonts(const FormLayout& layout) {
    for (const ControlDesign& c : layout.controls) {
        if (c.kind == ControlKind::Label) {
            sdl::matchFont(c.font, std::string(sdl::kLabelCharacters) + c.caption);
        }
    }
    FontChoice box;
    box.face = labelFace(layout);
    box.points = sdl::kBoxPoints;
    sdl::matchFont(box, sdl::boxCharacters());
}

SdlPtr<SDL_Window> openWindow(const FormLayout& layout) {
    checkFonts(layout);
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
        throw sdl::DisplayUnavailable("no display could be opened");
    }
    sdl::leavePlacementToDesktop(window.get());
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
        const std::optional<std::string> shortfall = sdl::x11VisualShortfall(window);
        throw sdl::DisplayUnavailable("the window cannot be drawn in: " +
                                      shortfall.value_or(SDL_GetError()));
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

std::optional<Micros> displayRefreshInterval(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return kMicrosPerSecond / mode.refresh_rate;
    }
    return std::nullopt;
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

// The look for a new pad needs no precision: it is made on any wake that comes this
// close to when it is due, and a wake of its own is not cut in two. So the looks fall
// in with the ticks' wakes where they can.
constexpr Micros kPadLookNear = 10 * kMicrosPerMilli;

// How long to sleep towards `deadline` when the pads are due at `padsDue`.
Micros sleepFor(std::optional<Micros> deadline, Micros padsDue, Micros now) {
    const Micros padsIn = padsDue - now;
    if (!deadline) {
        return padsIn;
    }
    const Micros toDeadline = sleepTowards(*deadline, now);
    return padsIn + kPadLookNear < *deadline - now ? std::min(toDeadline, padsIn) : toDeadline;
}

// Gives the window the client size of its scale, in SDL's units, and moves it back
// onto its screen as far as it no longer fits there.
void sizeWindow(SDL_Window* window, PixelSize client, double pixelsPerPoint) {
    const int width = wholePixels(std::ceil(client.width / pixelsPerPoint));
    const int height = wholePixels(std::ceil(client.height / pixelsPerPoint));
    int oldWidth = 0;
    int oldHeight = 0;
    SDL_GetWindowSize(window, &oldWidth, &oldHeight);
    if (width == oldWidth && height == oldHeight) {
        return;
    }
    // About its middle, which stays where the desktop (or SDL, where no window manager
    // places windows) put it.
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, x + (oldWidth - width) / 2, y + (oldHeight - height) / 2);
    sdl::keepOnWorkArea(window);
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

// The window an event belongs to, for those that belong to one.
std::optional<Uint32> windowOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            return event.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return event.key.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return event.button.windowID;
        case SDL_MOUSEMOTION:
            return event.motion.windowID;
        default:
            return std::nullopt;
    }
}

// An event as SDL queued it, with the X server's key event it carries, read out at once.
struct QueuedEvent {
    SDL_Event event;
    std::optional<sdl::ServerKey> serverKey;
};

// Everything SDL has for the program now, in order. A Wayland connection that has
// failed is the end: SDL 2.26 would only send a quit, as if the player had closed the
// window, and then wait on nothing.
void takeQueued(const sdl::ServerKeys& serverKeys, wl_display* wayland,
                std::vector<QueuedEvent>& batch) {
    SDL_PumpEvents();
    if (waylandLost(wayland)) {
        throw RunError(kDisplayLostError,
                       std::string("The connection to the Wayland compositor was lost: ") +
                           std::strerror(wl_display_get_error(wayland)));
    }
    SDL_Event event{};
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        batch.push_back({event, serverKeys.keyOf(event)});
    }
}

// Whether the server's release at `at` is half of a key's repeat, which an X server
// without detectable auto-repeat sends as a release and a press at the same time.
bool isRepeatRelease(const std::vector<QueuedEvent>& batch, std::size_t at) {
    const sdl::ServerKey& release = *batch[at].serverKey;
    for (std::size_t next = at + 1; next < batch.size(); ++next) {
        if (const auto& key = batch[next].serverKey) {
            return key->pressed && key->keycode == release.keycode && key->time == release.time;
        }
    }
    return false;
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
          partialFrames(drawsInWindowSurface(renderer.get())),
          wayland(waylandDisplayOf(window.get())),
          heldKeys(wayland, window.get()),
          frameRedraw(wayland, window.get()),
          waiter(window.get()),
          refreshInterval(displayRefreshInterval(window.get())),
          keys(SDL_GetWindowID(window.get())),
          serverKeys(window.get()),
          boxFace(labelFace(layout)) {
        recorder.refreshPeriod(refreshInterval.value_or(kFallbackRefreshInterval));
        // Keys are read as keys; nothing here takes text, so no input method is asked.
        SDL_StopTextInput();
    }

    bool ofGameWindow(const SDL_Event& event) const {
        const std::optional<Uint32> id = windowOf(event);
        return !id || *id == SDL_GetWindowID(window.get());
    }

    // The window takes its size before the renderer opens, which then starts with a
    // surface of the right size.
    SdlPtr<SDL_Renderer> sizedRenderer() {
        sizeWindow(window.get(), scale.client(), screen.pixelsPerPoint);
        return openRenderer(window.get());
    }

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
        frameRedraw.afterShown();
        return true;
    }

    // One pump's events, in order, as the form's input.
    void takeBatch(std::vector<QueuedEvent>& batch, std::vector<InputEvent>& events) {
        std::vector<SDL_Event> plain(batch.size());
        std::transform(batch.begin(), batch.end(), plain.begin(),
                       [](const QueuedEvent& q) { return q.event; });
        const std::vector<bool> madeUp = keys.madeUp(plain);
        // The server's press that SDL's key-down after it stands for.
        std::optional<sdl::ServerKey> press;
        for (std::size_t at = 0; at < batch.size(); ++at) {
            const SDL_Event& event = batch[at].event;
            if (const auto& key = batch[at].serverKey) {
                if (key->pressed) {
                    press = key;
                } else if (!isRepeatRelease(batch, at)) {
                    takeServerRelease(*key, events);
                }
                continue;
            }
            if (event.type == SDL_KEYUP && serverKeys.active()) {
                continue;  // the server's own release stands for it
            }
            const std::size_t before = events.size();
            take(event, events);
            if (events.size() > before && event.type == SDL_KEYDOWN) {
                InputEvent& input = events.back();
                input.madeUp = madeUp[at];
                if (press) {
                    input.stamp = serverTime.toClock(press->time, microsSince(start));
                    serverKeys.pressedAs(*press, input.keyCode);
                }
            } else if (events.size() > before && event.type == SDL_KEYUP) {
                events.back().madeUp = madeUp[at];
            }
            if (event.type == SDL_KEYDOWN) {
                press.reset();
            }
        }
        batch.clear();
    }

    void takeServerRelease(const sdl::ServerKey& key, std::vector<InputEvent>& events) {
        const auto code = serverKeys.codeOf(key);
        if (!code) {
            return;
        }
        InputEvent input(InputEvent::Type::KeyUp, *code, sdl::shiftState(SDL_GetModState()));
        input.stamp = serverTime.toClock(key.time, microsSince(start));
        events.push_back(input);
    }

    void take(const SDL_Event& event, std::vector<InputEvent>& events) {
        // What is left of a box that has gone is nobody's.
        if (!ofGameWindow(event) || pads.take(event, microsSince(start), events)) {
            return;
        }
        if (event.type == SDL_WINDOWEVENT &&
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            refreshInterval = displayRefreshInterval(window.get());
            recorder.refreshPeriod(refreshInterval.value_or(kFallbackRefreshInterval));
        }
        if (mayChangeScreen(event) && followScreen()) {
            events.push_back(InputEvent{InputEvent::Type::Exposed});
        }
        if (const auto input = sdl::translateEvent(event)) {
            if (input->type == InputEvent::Type::KeyDown) {
                recorder.keyDown(input->keyCode);
            } else if (input->type == InputEvent::Type::Exposed) {
                recorder.exposed();
            }
            events.push_back(*input);
        }
    }

    // Draws the frame's areas and sends them to the window; false when it has none.
    bool drawFrame(const Frame& frame) {
        if (frame.empty()) {
            return false;
        }
        if (!partialFrames || frame.whole) {
            painter.paintWhole(frame);
            SDL_RenderPresent(renderer.get());
        } else {
            painter.paintAreas(frame);
            SDL_RenderFlush(renderer.get());
            sent.clear();
            std::transform(frame.areas.begin(), frame.areas.end(), std::back_inserter(sent),
                           [](const FrameArea& area) { return sdl::toSdl(area.rect); });
            SDL_UpdateWindowSurfaceRects(window.get(), sent.data(), static_cast<int>(sent.size()));
        }
        return true;
    }

    // The whole scene of the last frame, at the window's scale now, and a box inside
    // the window over it, sent to the window at once: the window is exposed or rescaled
    // while a box keeps the form's loop from making frames.
    void repaintWhole() {
        if (lastFrame) {
            if (!(lastFrame->mapping == scale.mapping())) {
                lastFrame = frameAtScale(*lastFrame, scale.mapping());
            }
            painter.paintWhole(*lastFrame);
        } else if (inWindowBox) {
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
            SDL_RenderClear(renderer.get());
        } else {
            return;
        }
        if (inWindowBox) {
            inWindowBox->draw();
        }
        SDL_RenderPresent(renderer.get());
        // The frame after the box is drawn whole again, as after an exposure.
        keptFromBox.push_back(InputEvent{InputEvent::Type::Exposed});
    }

    // The box inside the game's window, at the window's scale now (or larger), made
    // whole before it takes the place of one that is up.
    void openInWindowBox() {
        sdl::InWindowBox next(renderer.get(), boxTitle, boxText, boxFace,
                              sdl::boxScaleFor(scale.mapping().scale()));
        inWindowBox.emplace(std::move(next));
        boxScale = scale.mapping().scale();
    }

    // The keys and clicks of the game's window that answer a box inside it.
    bool answeredInWindow(const std::vector<QueuedEvent>& batch) {
        bool dismissed = false;
        bool changed = false;
        for (const QueuedEvent& q : batch) {
            if (q.event.type != SDL_WINDOWEVENT && windowOf(q.event) &&
                *windowOf(q.event) == SDL_GetWindowID(window.get())) {
                dismissed =
                    inWindowBox->dismissedBy(q.event, screen.pixelsPerPoint, changed) || dismissed;
            }
        }
        if (changed && !dismissed) {
            repaintWhole();
        }
        return dismissed;
    }

    // The box's own loop: it sleeps until the display sends something, keeps the
    // game's window drawn, answers the desktop (SDL replies to a window manager's
    // ping as it pumps) and lets no key through to the form. The changes of the game
    // window's focus meanwhile are kept for the form's loop; a close of it asked for
    // meanwhile leaves the box up and is noted, for showBox to tell. Throws
    // BoxUnavailable when no box can be shown.
    //
    // On Wayland the box stands inside the game's window (runtime/sdl/in_window_box.h
    // says why); elsewhere it is a window of its own, which takes the keyboard as it
    // opens or once the player is back in the game's window.
    void runBox(const std::string& title, const std::string& text, BoxFocus focus) {
        if (waylandLost(wayland)) {
            throw BoxUnavailable("the connection to the Wayland compositor was lost");
        }
        boxTitle = title;
        boxText = text;
        struct Close {
            std::optional<sdl::InWindowBox>& inWindowBox;
            ~Close() { inWindowBox.reset(); }
        } close{inWindowBox};
        if (focus == BoxFocus::WaitForPlayer) {
            // The urgency hint on X11, until the window has the keyboard again; on
            // Wayland an activation request, where the compositor has the protocol.
            SDL_FlashWindow(window.get(), SDL_FLASH_UNTIL_FOCUSED);
        }
        std::optional<sdl::BoxWindow> box;
        try {
            if (wayland != nullptr) {
                // It is seen only in a window that is.
                if ((SDL_GetWindowFlags(window.get()) & SDL_WINDOW_HIDDEN) != 0) {
                    SDL_ShowWindow(window.get());
                }
                openInWindowBox();
                repaintWhole();
            } else {
                // The box is drawn at the scale of the game's window, or larger.
                box.emplace(window.get(), title, text, boxFace,
                            sdl::boxScaleFor(scale.mapping().scale()), focus);
            }
        } catch (const std::runtime_error& e) {
            throw BoxUnavailable(e.what());
        }
        std::vector<QueuedEvent> batch;
        bool dismissed = false;
        while (!dismissed) {
            endOnQuitSignal();
            batch.clear();
            takeQueued(serverKeys, wayland, batch);
            if (batch.empty()) {
                std::optional<SDL_Event> taken;
                if (waiter.sleep(
                        pads.readInterval(refreshInterval.value_or(kFallbackRefreshInterval)),
                        taken) == sdl::EventWait::Woken::Failed) {
                    throw BoxUnavailable(std::string("it cannot wait for an answer: ") +
                                         SDL_GetError());
                }
                if (taken) {
                    batch.push_back({*taken, serverKeys.keyOf(*taken)});
                }
                // Pumped after any wake: the pads are read as SDL's pump left them.
                takeQueued(serverKeys, wayland, batch);
            }
            if (inWindowBox) {
                dismissed = answeredInWindow(batch);
            }
            const Micros t = microsSince(start);
            for (const QueuedEvent& q : batch) {
                endOnQuit(q.event);
                if (box && windowOf(q.event) == box->windowId()) {
                    dismissed = box->dismissedBy(q.event) || dismissed;
                } else if (box && ofGameWindow(q.event) && q.event.type == SDL_WINDOWEVENT &&
                           q.event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    box->playerCameBack();
                    takeDuringBox(q.event);
                } else if (!pads.take(q.event, t, keptFromBox)) {
                    takeDuringBox(q.event);
                }
            }
            // The south button or Start dismisses the box, as Return does. What the
            // pads did meanwhile goes to the form's loop, which knows it came under
            // the box and keeps it from the form.
            dismissed = pads.read(t, keptFromBox) || dismissed;
        }
        if (inWindowBox) {
            // The keyboard never left the game's window.
            inWindowBox.reset();
            repaintWhole();
            return;
        }
        // Give the keyboard back to the game where the box had it: where no window
        // manager does, it would stay with nobody.
        const bool hadKeyboard = SDL_GetKeyboardFocus() == box->window();
        box.reset();
        if (hadKeyboard) {
            SDL_RaiseWindow(window.get());
            SDL_SetWindowInputFocus(window.get());
        }
    }

    // SIGTERM and SIGINT end the program under a box too: a logout or a kill does not
    // wait on a box that nobody may see. Where SDL has the signals (nothing could be
    // set up for them) they come as its quit, which no window of the game's asks for:
    // a closed window asks only for its own close, even the last (chooseDefaults).
    static void endOnQuitSignal() {
        if (sdl::quitSignalled()) {
            throw ProgramEnd{};
        }
    }
    static void endOnQuit(const SDL_Event& event) {
        if (event.type == SDL_QUIT) {
            throw ProgramEnd{};
        }
    }

    // An event of the game's window under the box.
    void takeDuringBox(const SDL_Event& event) {
        std::vector<InputEvent> inputs;
        take(event, inputs);
        for (const InputEvent& input : inputs) {
            switch (input.type) {
                case InputEvent::Type::Exposed:
                    // On a screen of another scale the box inside the window follows
                    // it, if it can be drawn there; else it stays as it was.
                    if (inWindowBox && boxScale != scale.mapping().scale()) {
                        try {
                            openInWindowBox();
                        } catch (const std::runtime_error&) {
                            boxScale = scale.mapping().scale();
                        }
                    }
                    repaintWhole();
                    break;
                case InputEvent::Type::Close:
                    closeAskedUnderBox = true;
                    break;
                case InputEvent::Type::FocusGained:
                case InputEvent::Type::FocusLost:
                    keptFromBox.push_back(input);
                    break;
                default:
                    break;
            }
        }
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
    std::vector<SDL_Rect> sent;  // the areas of a partial frame, as SDL takes them
    bool partialFrames;
    wl_display* wayland;  // SDL's, where the window is on Wayland
    sdl::WaylandHeldKeys heldKeys;
    sdl::WaylandFrameRedraw frameRedraw;
    sdl::EventWait waiter;
    std::optional<Micros> refreshInterval;
    sdl::BenchRecorder recorder{start};
    sdl::KeyFilter keys;
    sdl::ServerKeys serverKeys;
    MillisecondStamps serverTime;
    std::string boxFace;
    std::string boxTitle;
    std::string boxText;
    std::optional<sdl::InWindowBox> inWindowBox;  // the box up inside the window, if one is
    double boxScale = 0;
    // The frame presented last, for redrawing the window under a box.
    std::optional<Frame> lastFrame;
    std::vector<QueuedEvent> pumped;      // what the last pumps brought, not yet taken
    std::vector<InputEvent> keptFromBox;  // for the form's loop, once the box has gone
    bool closeAskedUnderBox = false;      // a close of the game's window, while a box is up
    Micros padsDue = 0;                   // when the pads are next to be read
    // Last: the pads are looked for once the window is up, and let go before it goes.
    sdl::GamepadReader pads;
};

SdlBackend::SdlBackend(const FormLayout& layout) {
    chooseDefaults();
    sdl::takeQuitSignals();
    impl_ = std::make_unique<Impl>(layout);
}

SdlBackend::~SdlBackend() = default;

Micros SdlBackend::now() const {
    return microsSince(impl_->start);
}

void SdlBackend::show() {
    SDL_ShowWindow(impl_->window.get());
    impl_->frameRedraw.afterShown();
    // Shown, it has its frame and its screen.
    impl_->followScreen();
}

void SdlBackend::sleepUntil(std::optional<Micros> deadline) {
    Impl& impl = *impl_;
    // Whatever the display has sent is taken in before sleeping: some of it may have
    // been read while the last frame went out, and no sleep would notice it.
    takeQueued(impl.serverKeys, impl.wayland, impl.pumped);
    for (;;) {
        const Micros t = now();
        if (sdl::quitSignalled() || !impl.pumped.empty() || !impl.keptFromBox.empty() ||
            (deadline && t >= *deadline)) {
            return;
        }
        // SDL has nothing to sleep on for a pad: the sleep ends when the pads are due.
        // A connected one is read by takeInput; for a new one SDL's controller layer is
        // asked, and the loop sleeps on without a turn if there is none.
        if (t + (impl.pads.anyConnected() ? 0 : kPadLookNear) >= impl.padsDue) {
            if (impl.pads.anyConnected() || impl.pads.found()) {
                return;
            }
            impl.padsDue = t + kPadSearchInterval;
        }
        std::optional<SDL_Event> taken;
        const sdl::EventWait::Woken woken =
            impl.waiter.sleep(sleepFor(deadline, impl.padsDue, t), taken);
        impl.recorder.woke();
        if (taken) {
            impl.pumped.push_back({*taken, impl.serverKeys.keyOf(*taken)});
        }
        if (woken != sdl::EventWait::Woken::ByTimeout) {
            return;
        }
    }
}

void SdlBackend::takeInput(std::vector<InputEvent>& events) {
    Impl& impl = *impl_;
    if (sdl::quitSignalled()) {
        // SIGTERM or SIGINT: the end, as a close of the window is.
        events.push_back(InputEvent{InputEvent::Type::Close});
        return;
    }
    events.insert(events.end(), impl.keptFromBox.begin(), impl.keptFromBox.end());
    impl.keptFromBox.clear();
    // One pump's events are read together: what SDL makes up around a change of focus
    // is told by what stands next to it.
    takeQueued(impl.serverKeys, impl.wayland, impl.pumped);
    impl.takeBatch(impl.pumped, events);
    // Connected pads are read a refresh apart, the first as soon as one is plugged in.
    if (impl.pads.anyConnected()) {
        const Micros t = now();
        const Micros refresh = impl.refreshInterval.value_or(kFallbackRefreshInterval);
        if (t >= impl.padsDue) {
            impl.pads.read(t, events);
            impl.padsDue = t + refresh;
        }
        impl.padsDue = std::min(impl.padsDue, t + refresh);
    }
}

std::optional<Micros> SdlBackend::refreshInterval() const {
    return impl_->refreshInterval;
}

TwipMapping SdlBackend::mapping() const {
    return impl_->scale.mapping();
}

void SdlBackend::present(const Frame& frame) {
    impl_->recorder.frameBegins();
    if (impl_->drawFrame(frame)) {
        impl_->recorder.frameShown(frame);
    }
    impl_->lastFrame = frame;
    impl_->lastFrame->changes = nullptr;
}

// The form's loop stands still while the box is up: no timer event reaches the form
// meanwhile, and the core has the timers count again from its close.
BoxAnswer SdlBackend::showBox(const std::string& title, const std::string& text, BoxFocus focus) {
    impl_->runBox(title, text, focus);
    return {now(), std::exchange(impl_->closeAskedUnderBox, false)};
}

void SdlBackend::logLine(const std::string& line) {
    sdl::writeLogLine(line);
}

void SdlBackend::runFailed() {
    sdl::quitSignalsEndFailed();
}

void SdlBackend::tickDispatched(const Control& timer, Micros due) {
    impl_->recorder.tick(timer, due);
}

}  // namespace runtime
