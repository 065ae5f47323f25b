#pragma once
#include <chrono>
#include <cstdint>

#include "runtime/core/controls.h"
#include "runtime/core/frame.h"

// What the back end tells the benchmarks about itself: how late each tick came, when
// the loop woke, when keys arrived and frames went out. Only the bench build
// (BRELLIX_BENCH_PROBES) compiles the recorder in; the shipped game gets the empty
// one below, whose calls compile to nothing, and records and reads nothing.

#ifdef BRELLIX_BENCH_PROBES
#include <memory>

namespace runtime::sdl {

// Keeps everything in memory and writes it out when the back end closes, to the
// file named by BRELLIX_BENCH_LOG, so that writing costs the loop nothing.
class BenchRecorder {
  public:
    explicit BenchRecorder(std::chrono::steady_clock::time_point origin);
    ~BenchRecorder();
    BenchRecorder(const BenchRecorder&) = delete;
    BenchRecorder& operator=(const BenchRecorder&) = delete;

    void refreshPeriod(Micros period);
    void woke();
    void keyDown(std::int16_t keyCode);
    void exposed();
    void tick(const Control& timer, Micros due);
    void frameBegins();
    // `changes` is what the runtime handed the frame: what the writes since the one
    // before changed.
    void frameShown(const Frame& frame);

  private:
    struct Log;
    std::unique_ptr<Log> log_;
};

}  // namespace runtime::sdl

#else

namespace runtime::sdl {

class BenchRecorder {
  public:
    explicit BenchRecorder(std::chrono::steady_clock::time_point /*origin*/) {}
    void refreshPeriod(Micros /*period*/) {}
    void woke() {}
    void keyDown(std::int16_t /*keyCode*/) {}
    void exposed() {}
    void tick(const Control& /*timer*/, Micros /*due*/) {}
    void frameBegins() {}
    void frameShown(const Frame& /*frame*/) {}
};

}  // namespace runtime::sdl

#endif
