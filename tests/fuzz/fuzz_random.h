#pragma once
#include <cstdint>

namespace fuzzing {

// SplitMix64: fast, small, and the same numbers on every platform, so the seed a
// failing run prints replays that run anywhere.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    }

    // A number in [0, bound), or 0 for an empty range; the modulo bias is far below
    // anything the bounds used here could show.
    std::int64_t below(std::int64_t bound) {
        return bound > 0 ? static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(bound))
                         : 0;
    }

    std::int64_t between(std::int64_t low, std::int64_t high) {
        return low + below(high - low + 1);
    }

  private:
    std::uint64_t state_;
};

}  // namespace fuzzing
