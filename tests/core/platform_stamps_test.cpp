/*
 * Checks how a platform's 32-bit millisecond stamp becomes a moment on the back end's microsecond
 * clock. Each case feeds its events in order to one converter, because an answer depends on the
 * events before it: the smallest gap seen so far between stamp and taking places the later stamps.
 */
#include "runtime/core/platform_stamps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using runtime::Micros;
using testing_support::NameByDescription;

struct Taken {
    std::uint32_t stamp;  // the platform's milliseconds
    Micros taken;         // when the back end took it, on its clock
    Micros expected;      // when it happened, on that clock
};

struct StampCase {
    const char* what;
    std::vector<Taken> events;
};

std::ostream& operator<<(std::ostream& out, const StampCase& c) {
    return out << c.what;
}

class MillisecondStampsTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(MillisecondStampsTest, MapsOntoTheBackEndsClock) {
    // One converter serves the whole case, since the offset it has learnt must carry over from
    // event to event.
    runtime::MillisecondStamps stamps;
    for (const Taken& e : GetParam().events) {
        EXPECT_EQ(stamps.toClock(e.stamp, e.taken), e.expected) << "stamp " << e.stamp;
    }
}

// In the second case the first event gives an offset of 6'000'000 - 1'000'000 = 5'000'000, so
// stamp 1100 maps to 6'100'000 although it was taken at 6'180'000. In the last case the stamps lie
// 0x200 = 512 ms apart across the wrap, hence 1'512'000.
INSTANTIATE_TEST_SUITE_P(
    Events, MillisecondStampsTest,
    ::testing::Values(
        // The platform's clock stands 5000 ms behind; the first event is taken at once.
        StampCase{"events taken at once keep their distances",
                  {{1000, 6'000'000, 6'000'000}, {1250, 6'250'000, 6'250'000}}},
        StampCase{"an event taken late keeps its own moment",
                  {{1000, 6'000'000, 6'000'000}, {1100, 6'180'000, 6'100'000}}},
        StampCase{"a quicker event later corrects the offset",
                  {{1000, 6'003'000, 6'003'000},
                   {2000, 7'000'000, 7'000'000},
                   {3000, 8'002'000, 8'000'000}}},
        StampCase{"an event stamped before the one taken before it",
                  {{1000, 6'000'000, 6'000'000}, {900, 6'001'000, 5'900'000}}},
        StampCase{"the count wrapping after 49 days",
                  {{0xFFFF'FF00U, 1'000'000, 1'000'000}, {0x0000'0100U, 1'512'000, 1'512'000}}}),
    NameByDescription());

}  // namespace
