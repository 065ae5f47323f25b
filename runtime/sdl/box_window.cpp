#include "runtime/sdl/box_window.h"

#include <stdexcept>

#include "runtime/sdl/window_placement.h"
#include "runtime/sdl/x11_window_hints.h"

namespace runtime::sdl {

namespace {

[[noreturn]] void fail(const std::string& what, const char* why) {
    throw std::runtime_error(what + ": " + why);
}

}  // namespace

BoxWindow::BoxWindow(SDL_Window* parent, const std::string& title, const std::string& text,
                     const std::string& face, float scale, BoxFocus focus)
    : waiting_(focus == BoxFocus::WaitForPlayer) {
    // Centred over the game's window: a window manager places a dialog so by itself,
    // and where none runs it stands where it is put. Where a client cannot place its
    // windows (Wayland), the desktop places it by its parent.
    int parentX = 0;
    int parentY = 0;
    int parentW = 0;
    int parentH = 0;
    SDL_GetWindowPosition(parent, &parentX, &parentY);
    SDL_GetWindowSize(parent, &parentW, &parentH);

    window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR));
    if (!window_) {
        fail("the box's window cannot be opened", SDL_GetError());
    }
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) {
        fail("the box cannot be drawn", SDL_GetError());
    }
    face_.emplace(renderer_.get(), title, text, face, scale);
    const BoxLayout& layout = face_->layout();

    SDL_SetWindowSize(window_.get(), layout.width, layout.height);
    SDL_SetWindowPosition(window_.get(), parentX + (parentW - layout.width) / 2,
                          parentY + (parentH - layout.height) / 2);
    keepOnWorkArea(window_.get());
    // Transient for the game's window, so that the desktop keeps it above and
    // treats the two as one application; no desktop needs it to show the box.
    SDL_SetWindowModalFor(window_.get(), parent);
    // A box that waits is no modal dialog yet: openbox raises a modal one's parent
    // with it, over the program that has the keyboard.
    markAsDialog(window_.get(), !waiting_);
    if (waiting_) {
        mapWithoutFocus(window_.get());
    }
    SDL_ShowWindow(window_.get());
    if (!waiting_) {
        takeKeyboard();
    }
    draw();
}

void BoxWindow::playerCameBack() {
    if (!waiting_) {
        return;
    }
    waiting_ = false;
    makeModal(window_.get());
    takeKeyboard();
}

// Also where no window manager hands it over.
void BoxWindow::takeKeyboard() {
    SDL_RaiseWindow(window_.get());
    SDL_SetWindowInputFocus(window_.get());
}

bool BoxWindow::dismissedBy(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        // Its own close button answers the box as OK does.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            return true;
        }
        // A box that waited is come to by the player who clicks on it.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            playerCameBack();
        }
        // Exposed, shown, moved...: drawing the small box again costs less than
        // telling which of these lost its contents.
        draw();
        return false;
    }
    // The window is the face: the pointer stands where SDL says it does.
    SDL_Point pointer{0, 0};
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        pointer = {event.button.x, event.button.y};
    }
    bool changed = false;
    const bool dismissed = face_->dismissedBy(event, pointer, changed);
    if (changed) {
        draw();
    }
    return dismissed;
}

void BoxWindow::draw() {
    face_->draw({0, 0});
    SDL_RenderPresent(renderer_.get());
}

}  // namespace runtime::sdl
