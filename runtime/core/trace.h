#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/core/backend.h"

namespace runtime {

// What the runtime did with the player's events, one line each on the back end's log,
// when the player asks for it (ZARNOK_TRACE=1): a replay of recorded keys reads from it
// when each key really reached the game, and whether a late loop merged ticks, which
// would make the run differ from the simulated one for reasons of the machine's own.
// Times are milliseconds on the loop's clock, from the moment the form loaded.
class Trace {
  public:
    explicit Trace(Backend& log) : log_(log) {}

    // From now on every event is written; `loadedAt` is the moment the form loads.
    void begin(Micros loadedAt);
    bool on() const { return loadedAt_.has_value(); }

    // A key event, and whether the key gate let it reach the form.
    void key(const InputEvent& event, bool reachedForm, Micros at);
    void focus(const InputEvent& event, Micros at);
    void boxUp(Micros at);
    void boxClosed(Micros at);
    // `ticks` ticks of `timer` missed by a loop that came late, merged into one.
    void merged(const Control& timer, std::int64_t ticks, Micros at);

  private:
    static std::string millis(Micros t);
    void write(const std::string& what, Micros at);

    Backend& log_;
    std::optional<Micros> loadedAt_;
};

// Whether the value of ZARNOK_TRACE asks for the trace.
bool traceAsked(const char* value);

}  // namespace runtime
