#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/form_layout.h"
#include "runtime/core/runtime.h"
#include "runtime/sim/sim_backend.h"

namespace runtime {

// The runtime on the simulated back end, driven the way a player would: keys go
// down and up, time passes, and the controls can be read at any moment.
class Simulation {
  public:
    explicit Simulation(const FormLayout& layout) : runtime_(layout, backend_) {}

    Runtime& runtime() { return runtime_; }
    ControlStore& controls() { return runtime_.controls(); }

    // Raises Load and shows the window; handlers must be routed first.
    void start();

    void keyDown(std::int16_t keyCode, std::int16_t shift = 0);
    void keyUp(std::int16_t keyCode, std::int16_t shift = 0);
    // Any input, as a platform hands it over (a focus change, a key it made up).
    void input(InputEvent event);
    // A key pressed and released through a touch control, which the core repeats.
    void touchDown(std::int16_t keyCode);
    void touchUp(std::int16_t keyCode);
    void close();
    // Runs every tick that falls due in the next `ms` milliseconds, each at its time.
    void advance(double ms);
    void advanceTo(double ms);
    // A loop that stalled: the clock moves on `ms` with nothing run, then one turn
    // takes `input`, stamped with when it came meanwhile.
    void stall(double ms, const std::vector<InputEvent>& input = {});

    double nowMs() const { return static_cast<double>(backend_.now()) / kMicrosPerMilli; }
    Micros now() const { return backend_.now(); }
    bool ended() const { return runtime_.ended(); }
    std::optional<int> exitStatus() const { return runtime_.exitStatus(); }
    const std::vector<std::string>& boxes() const { return backend_.boxes(); }
    // The log's lines: the run-time error reports.
    const std::vector<std::string>& errors() const { return backend_.log(); }
    long framesPresented() const { return backend_.framesPresented(); }
    const SceneChanges& lastChanges() const { return backend_.lastChanges(); }
    bool shown() const { return backend_.shown(); }
    SimBackend& backend() { return backend_; }

  private:
    void deliver(InputEvent event);

    SimBackend backend_;
    Runtime runtime_;
};

}  // namespace runtime
