#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/core/clock.h"
#include "runtime/core/controls.h"
#include "runtime/core/display_scale.h"
#include "runtime/core/frame.h"
#include "runtime/core/run_error.h"

namespace runtime {

struct InputEvent {
    enum class Type { KeyDown, KeyUp, Close, Exposed, FocusGained, FocusLost };

    InputEvent() = default;
    // cppcheck-suppress noExplicitConstructor
    InputEvent(Type t, std::int16_t code = 0, std::int16_t shiftState = 0,
               bool repeatedInCore = false)
        : type(t), keyCode(code), shift(shiftState), repeatsInCore(repeatedInCore) {}

    Type type = Type::KeyDown;
    std::int16_t keyCode = 0;  // runtime/core/key_codes.h
    std::int16_t shift = 0;    // keys::kShiftBit, kControlBit, kAltBit
    // Pressed through an input that repeats nothing of its own (a touch control): the
    // core repeats its KeyDown while it is held (runtime/core/key_repeat.h).
    bool repeatsInCore = false;
    // A key event the platform made up around a change of the keyboard's focus (the
    // release of keys held as the window lost it, say): not the player's.
    bool madeUp = false;
    // When it happened, on the back end's clock, where the platform tells; without,
    // the moment the loop took it.
    std::optional<Micros> stamp;

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// What a back end throws from showBox when its platform cannot show a box at all.
class BoxUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How a box opens. Where the game's window has the keyboard, the box takes it. Where it
// has not (the player is in another program, or has the window minimised), the box
// waits for the player: it leaves the keyboard where it is and the game's window where
// it stands, and the game's window asks for the player's attention the platform's way
// (its entry in the task bar flashes); once the player is back in the game's window,
// the box has the keyboard as it would have had.
enum class BoxFocus { TakeKeyboard, WaitForPlayer };

// The refresh interval for a screen whose own is not known: a 60 Hz one's.
inline constexpr Micros kFallbackRefreshInterval = 16'667;

// How a box went: the moment it was dismissed, on the back end's clock, and whether the
// player asked meanwhile for the game's window to close (its close button, Alt+F4, the
// window manager's or the taskbar's close). The close waits for the box; what becomes
// of it then is the core's to decide.
struct BoxAnswer {
    Micros dismissedAt = 0;
    bool closeAsked = false;
};

// A platform's verbs, and nothing more: the loop, the key gate, the timers, the box
// and error policies are the runtime's, the same on every back end.
class Backend : public Clock {
  public:
    // Shows the window once the form has loaded.
    virtual void show() = 0;
    // Sleeps until `deadline` (indefinitely without one) or until input may have come;
    // returning early is allowed, the loop just sleeps again.
    virtual void sleepUntil(std::optional<Micros> deadline) = 0;
    // Appends the input that came since the last call, in the order it came. Either
    // raises a RunError when the display has gone.
    virtual void takeInput(std::vector<InputEvent>& events) = 0;
    // The screen's refresh interval, where the platform knows it.
    virtual std::optional<Micros> refreshInterval() const { return std::nullopt; }
    // The scale the window is drawn at now: the core makes each frame at it, and the
    // whole window again after it changes.
    virtual TwipMapping mapping() const { return TwipMapping(); }
    // Shows a frame: redraws its areas with its operations (or the whole window with
    // all of them), and nothing when it has no area.
    virtual void present(const Frame& frame) = 0;
    // Modal: returns once the box is dismissed, with how it went; throws BoxUnavailable
    // when it cannot be shown. The game's window keeps being drawn meanwhile, from the
    // last frame, and a close of it asked for meanwhile leaves it, and the box, up.
    // `focus` is the core's choice.
    virtual BoxAnswer showBox(const std::string& title, const std::string& text,
                              BoxFocus focus) = 0;
    // One line of the program's log (stderr, the console).
    virtual void writeLog(const std::string& line) = 0;
    // Told, before a run-time error is reported, that the program is to end with status
    // 1: a back end that may end the program itself (on a signal, once its time is up)
    // ends it with that status too.
    virtual void runFailed() {}
    // Told of each tick just before its handler runs, with the moment it was due: how
    // late ticks come is for a back end built to measure itself. Others ignore it.
    virtual void tickDispatched(const Control& /*timer*/, Micros /*due*/) {}
};

}  // namespace runtime
