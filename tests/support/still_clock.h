#pragma once
#include "runtime/core/clock.h"

namespace testing_support {

// A clock that never moves, for scenes drawn without a running game: nothing that
// reads the time changes between two frames.
class StillClock : public runtime::Clock {
  public:
    runtime::Micros now() const override { return 0; }
};

}  // namespace testing_support
