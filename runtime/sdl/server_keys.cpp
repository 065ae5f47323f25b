/*
 * Turns the X11 key events that SDL hands on as SDL_SYSWMEVENT into ServerKey values, and those
 * into the form's key codes. The constructor records the window only on X11; elsewhere window_
 * stays 0 and keyOf returns nothing. Codes given to pressedAs are kept by keycode, and codeOf
 * looks there first, so a release gets its press's code even if Num Lock changed in between.
 */
#include "runtime/sdl/server_keys.h"

#include <SDL_syswm.h>

#include "runtime/sdl/key_map.h"

namespace runtime::sdl {

ServerKeys::ServerKeys(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version and fails if it is not filled in.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    window_ = info.info.x11.window;
    display_ = info.info.x11.display;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

std::optional<ServerKey> ServerKeys::keyOf(const SDL_Event& event) const {
    if (!active() || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if ((x.type != KeyPress && x.type != KeyRelease) || x.xkey.window != window_) {
        return std::nullopt;
    }
    ServerKey key;
    key.pressed = x.type == KeyPress;
    key.keycode = x.xkey.keycode;
    key.time = static_cast<std::uint32_t>(x.xkey.time);
    // Num Lock is the second modifier on every X server's usual map.
    key.numLock = (x.xkey.state & Mod2Mask) != 0;
    return key;
}

void ServerKeys::pressedAs(const ServerKey& key, std::int16_t code) {
    if (key.keycode < pressCodes_.size()) {
        pressCodes_[key.keycode] = code;
    }
}

// A stored 0 counts as no press, so such a key is looked up by name.
std::optional<std::int16_t> ServerKeys::codeOf(const ServerKey& key) const {
    if (key.keycode < pressCodes_.size() && pressCodes_[key.keycode] != 0) {
        return pressCodes_[key.keycode];
    }
    // A key whose press went to another window: named by its symbol, which SDL knows
    // by the same names for the keys that matter.
    XKeyEvent probe{};
    probe.type = KeyRelease;
    probe.display = static_cast<Display*>(display_);
    probe.keycode = key.keycode;
    // Index 0 asks for the unshifted symbol, whatever modifiers are down at the release.
    const KeySym symbol = XLookupKeysym(&probe, 0);
    const char* name = symbol == NoSymbol ? nullptr : XKeysymToString(symbol);
    if (name == nullptr) {
        return std::nullopt;
    }
    const SDL_Keycode sdlKey = SDL_GetKeyFromName(name);
    return sdlKey == SDLK_UNKNOWN ? std::nullopt
                                  : virtualKeyCode(sdlKey, key.numLock ? KMOD_NUM : KMOD_NONE);
}

}  // namespace runtime::sdl
