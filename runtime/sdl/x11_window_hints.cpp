/*
 * Tells the window manager how to treat a window, through Xlib on SDL's own connection. Each
 * public function takes the X11 handles from SDL, checks whether the window is mapped, and then
 * writes properties or, for a mapped window, sends a message. Each ends with a flush, since Xlib
 * buffers requests and the window manager would otherwise not see them until some later call.
 */
#include "runtime/sdl/x11_window_hints.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <array>
#include <optional>
#include <vector>

namespace runtime::sdl {

namespace {

struct X11Window {
    Display* display;
    Window window;
};

std::optional<X11Window> x11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the struct the caller was built with, so it
    // must be set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Window{info.info.x11.display, info.info.x11.window};
}

// A failed query counts as unmapped: the functions for a new window then go on, while makeModal
// does nothing. A window that is mapped under an unmapped parent counts as mapped.
bool mapped(const X11Window& w) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(w.display, w.window, &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

Atom atom(const X11Window& w, const char* name) {
    // False has the server create an atom it does not know yet, so the name need not have been
    // used before.
    return XInternAtom(w.display, name, False);
}

void clearPosition(const X11Window& w) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    long supplied = 0;
    if (XGetWMNormalHints(w.display, w.window, hints, &supplied) != 0) {
        // Only the two position flags go; size limits and the other hints are written back as they
        // were read. A window without hints is left alone.
        hints->flags &= ~(USPosition | PPosition);
        XSetWMNormalHints(w.display, w.window, hints);
    }
    XFree(hints);
}

// The atoms of _NET_WM_STATE that SDL has set (skipping the task bar, say), kept.
std::vector<Atom> netWmState(const X11Window& w, Atom state) {
    std::vector<Atom> atoms;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Counted in 32-bit units, which here means at most 64 atoms.
    constexpr long kAtMost = 64;
    if (XGetWindowProperty(w.display, w.window, state, 0, kAtMost, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            // Xlib hands over format 32 data as an array of longs, 8 bytes each on 64-bit Linux,
            // so it is read as Atom and not as 32-bit integers.
            const auto* values = reinterpret_cast<const Atom*>(data);
            atoms.assign(values, values + count);
        }
        // Xlib allocated the data, and it is freed even when its type or format is not the
        // expected one.
        XFree(data);
    }
    return atoms;
}

// Replaces the whole property, so the caller passes every atom that is to remain.
void setAtoms(const X11Window& w, Atom property, const std::vector<Atom>& atoms) {
    XChangeProperty(w.display, w.window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
}

// The Motif window manager's hints, which most window managers read still: a box is
// moved and closed, never minimised, maximised or resized.
void setMotifHints(const X11Window& w) {
    // Functions and decorations number their bits separately: bit 1 is the border in one word,
    // while in the flags it says that the decorations word counts. The five words come to 3, 36,
    // 26, 0 and 0.
    constexpr unsigned long kFunctions = 1UL << 0;
    constexpr unsigned long kDecorations = 1UL << 1;
    constexpr unsigned long kMove = 1UL << 2;
    constexpr unsigned long kClose = 1UL << 5;
    constexpr unsigned long kBorder = 1UL << 1;
    constexpr unsigned long kTitle = 1UL << 3;
    constexpr unsigned long kMenu = 1UL << 4;
    // flags, functions, decorations, input mode, status
    const std::array<unsigned long, 5> hints{kFunctions | kDecorations, kMove | kClose,
                                             kBorder | kTitle | kMenu, 0, 0};
    // By Motif's convention the property's type is the same atom as its name.
    const Atom motif = atom(w, "_MOTIF_WM_HINTS");
    XChangeProperty(w.display, w.window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints.data()),
                    static_cast<int>(hints.size()));
}

}  // namespace

void leavePlacementToDesktop(SDL_Window* window) {
    const std::optional<X11Window> w = x11WindowOf(window);
    if (!w || mapped(*w)) {
        return;
    }
    clearPosition(*w);
    XFlush(w->display);
}

void markAsDialog(SDL_Window* window, bool modal) {
    const std::optional<X11Window> w = x11WindowOf(window);
    if (!w || mapped(*w)) {
        return;
    }
    clearPosition(*w);
    setAtoms(*w, atom(*w, "_NET_WM_WINDOW_TYPE"), {atom(*w, "_NET_WM_WINDOW_TYPE_DIALOG")});
    if (modal) {
        const Atom state = atom(*w, "_NET_WM_STATE");
        // Read, extended and written back whole: a list holding one state from SDL becomes that
        // state and the modal one.
        std::vector<Atom> states = netWmState(*w, state);
        states.push_back(atom(*w, "_NET_WM_STATE_MODAL"));
        setAtoms(*w, state, states);
    }
    setMotifHints(*w);
    XFlush(w->display);
}

void mapWithoutFocus(SDL_Window* window) {
    const std::optional<X11Window> w = x11WindowOf(window);
    if (!w || mapped(*w)) {
        return;
    }
    // A long, although the property is 32 bits wide, because Xlib reads format 32 data in longs.
    const long never = 0;
    XChangeProperty(w->display, w->window, atom(*w, "_NET_WM_USER_TIME"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&never), 1);
    XFlush(w->display);
}

void makeModal(SDL_Window* window) {
    const std::optional<X11Window> w = x11WindowOf(window);
    if (!w || !mapped(*w)) {
        return;
    }
    // The state of a mapped window is the window manager's to change, asked by a
    // message to the root window.
    constexpr long kAdd = 1;
    constexpr long kFromApplication = 1;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = w->window;
    message.xclient.message_type = atom(*w, "_NET_WM_STATE");
    message.xclient.format = 32;
    // l[2] could name a second state to change; it stays 0 from the initialiser, so only the modal
    // state is added.
    message.xclient.data.l[0] = kAdd;
    message.xclient.data.l[1] = static_cast<long>(atom(*w, "_NET_WM_STATE_MODAL"));
    message.xclient.data.l[3] = kFromApplication;
    // The window manager selects these events on the root window, and the masks are what bring the
    // message to it.
    XSendEvent(w->display, DefaultRootWindow(w->display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(w->display);
}

}  // namespace runtime::sdl
