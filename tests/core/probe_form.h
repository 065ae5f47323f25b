/*
 * Runs a simulated form whose handlers log what reaches them, so that a test can compare one list
 * of strings with the order it expects. The constructor routes key and timer handlers to a common
 * note, which adds the simulation's current time. A test then starts the simulation, switches
 * timers on and feeds it input, often built with key().
 */
#pragma once
#include <string>
#include <vector>

#include "runtime/core/checked.h"
#include "runtime/sim/simulation.h"

namespace core_tests {

// A small form for the runtime's rules: two timers (A every 100 ms, B every 30 ms,
// both off at the start) and a sprite. What reaches the form is written down in
// order, each with the moment its handler saw: "down 37 @50", "A @100".
class ProbeForm {
  public:
    // The handlers keep `this`, so the form must stay where it was built for as long as the
    // simulation can call them.
    ProbeForm() {
        rt().onKeyDown([this](runtime::Int16 code, runtime::Int16) { note("down", code); });
        rt().onKeyUp([this](runtime::Int16 code, runtime::Int16) { note("up", code); });
        for (const char* name : {"tmrA", "tmrB"}) {
            rt().onTimer(name, [this, name](runtime::Int16) {
                // Dropping the first three letters turns "tmrA" into "A".
                note(std::string(name).substr(3), std::nullopt);
                // The tick is noted before the hook runs, so whatever the hook causes comes after
                // it in `seen`. An empty hook must be skipped, as calling it would throw.
                if (onTick) {
                    onTick(name);
                }
            });
        }
    }

    static runtime::FormLayout layout() {
        runtime::FormLayout form;
        form.name = "probe";
        form.applicationTitle = "probe title";
        form.controls = {timer("tmrA", 100), timer("tmrB", 30), sprite()};
        return form;
    }

    runtime::Runtime& rt() { return sim.runtime(); }
    runtime::ControlRef control(const char* name) { return sim.controls().control(name); }

    // The layout must stay declared before `sim`: members are initialised in this order, and `sim`
    // is built from it.
    runtime::FormLayout form = layout();
    runtime::Simulation sim{form};
    std::vector<std::string> seen;
    std::function<void(const char*)> onTick;

  private:
    static runtime::ControlDesign timer(const char* name, std::int32_t interval) {
        runtime::ControlDesign c;
        c.kind = runtime::ControlKind::Timer;
        c.name = name;
        c.interval = interval;
        return c;
    }
    static runtime::ControlDesign sprite() {
        runtime::ControlDesign c;
        c.kind = runtime::ControlKind::Shape;
        c.name = "shpmark";
        c.width = 60;
        c.height = 60;
        c.visible = true;
        return c;
    }
    void note(const std::string& what, std::optional<runtime::Int16> code) {
        // Integer division drops the part below a millisecond, so a key at 100.5 ms is noted as
        // "@100".
        const long long ms = sim.controls().now() / runtime::kMicrosPerMilli;
        seen.push_back(what + (code ? " " + std::to_string(code->value()) : "") + " @" +
                       std::to_string(ms));
    }
};

inline runtime::InputEvent key(runtime::InputEvent::Type type, std::int16_t code, double atMs,
                               bool madeUp = false) {
    runtime::InputEvent e;
    e.type = type;
    e.keyCode = code;
    e.madeUp = madeUp;
    e.stamp = static_cast<runtime::Micros>(atMs * runtime::kMicrosPerMilli);
    return e;
}

}  // namespace core_tests
