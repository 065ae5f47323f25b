// The repeats of a held key that the core makes for inputs without repeats of their
// own: when they fall due, and what a release, a second key and a stalled loop do.
#include "runtime/core/key_repeat.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "runtime/core/key_codes.h"
#include "tests/core/timer_form.h"

namespace {

using runtime::KeyRepeat;
using runtime::Micros;
using runtime::millis;
namespace keys = runtime::keys;

// One step of a case: press or release a key at a moment, or take what is due then.
struct Step {
    enum class Kind { Press, Release, Take } kind;
    Micros at = 0;
    std::int16_t keyCode = 0;
    std::vector<std::int16_t> taken = {};  // for Take: the keys it gives
    std::optional<Micros> nextDue = {};    // after the step
};

Step press(std::int16_t key, Micros at, std::optional<Micros> next) {
    return {Step::Kind::Press, at, key, {}, next};
}
Step release(std::int16_t key, std::optional<Micros> next) {
    return {Step::Kind::Release, 0, key, {}, next};
}
Step take(Micros at, std::vector<std::int16_t> keys, std::optional<Micros> next) {
    return {Step::Kind::Take, at, 0, std::move(keys), next};
}

struct RepeatCase {
    const char* name;
    std::vector<Step> steps;
};

TEST(KeyRepeat, FollowsEachHeldKeyFromItsPress) {
    const RepeatCase cases[] = {
        {"nothing held, nothing due", {take(millis(10'000), {}, std::nullopt)}},
        {"the first repeat half a second after the press, then 30 a second",
         {press(keys::kSpace, millis(1000), millis(1500)), take(millis(1499), {}, millis(1500)),
          take(millis(1500), {keys::kSpace}, 1'533'333), take(1'533'333, {keys::kSpace}, 1'566'666),
          take(1'566'666, {keys::kSpace}, millis(1600)),
          take(millis(1600), {keys::kSpace}, 1'633'333)}},
        {"thirty repeats a second, with no drift over a second",
         {press(keys::kRight, 0, millis(500)), take(millis(500), {keys::kRight}, 533'333),
          take(millis(1500) - 1, {keys::kRight}, millis(1500)),
          take(millis(1500), {keys::kRight}, 1'533'333)}},
        {"a release stops the repeats",
         {press(keys::kLeft, 0, millis(500)), release(keys::kLeft, std::nullopt),
          take(millis(600), {}, std::nullopt)}},
        {"releasing a key not held changes nothing",
         {press(keys::kLeft, 0, millis(500)), release(keys::kRight, millis(500)),
          take(millis(500), {keys::kLeft}, 533'333)}},
        {"a key pressed again starts its delay again",
         {press(keys::kSpace, 0, millis(500)), take(millis(500), {keys::kSpace}, 533'333),
          press(keys::kSpace, millis(520), millis(1020)), take(millis(1019), {}, millis(1020))}},
        {"two keys held repeat each on its own cadence, in the order they fall due",
         {press(keys::kRight, 0, millis(500)), press(keys::kSpace, millis(10), millis(500)),
          take(millis(505), {keys::kRight}, millis(510)),
          take(millis(550), {keys::kSpace, keys::kRight}, 566'666), release(keys::kRight, 576'666),
          take(millis(600), {keys::kSpace}, 610'000)}},
        {"on a tie, the key pressed first comes first",
         {press(keys::kSpace, 0, millis(500)), press(keys::kRight, 0, millis(500)),
          take(millis(500), {keys::kSpace, keys::kRight}, 533'333)}},
        {"a stalled loop gets one repeat of each key, then the cadence goes on",
         {press(keys::kSpace, 0, millis(500)), press(keys::kLeft, millis(110), millis(500)),
          take(millis(5000), {keys::kSpace, keys::kLeft}, millis(5010)),
          take(millis(5040), {keys::kLeft, keys::kSpace}, 5'043'333)}},
    };
    for (const RepeatCase& c : cases) {
        KeyRepeat repeat;
        int n = 0;
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Kind::Press:
                    repeat.press(s.keyCode, s.at);
                    break;
                case Step::Kind::Release:
                    repeat.release(s.keyCode);
                    break;
                case Step::Kind::Take:
                    EXPECT_EQ(repeat.takeDue(s.at), s.taken) << c.name << ", step " << n;
                    break;
            }
            EXPECT_EQ(repeat.nextDue(), s.nextDue) << c.name << ", after step " << n;
            ++n;
        }
    }
}

// The same repeats for a key held on a touch control, which has none of its own.
class TouchRepeatTest : public core_tests::TimerFormTest {};

// A key held on a touch control comes again as a held key of a keyboard does, until
// its own release; the keyboard's release of the same key leaves it repeating.
TEST_F(TouchRepeatTest, AKeyHeldOnATouchControlRepeatsUntilItsRelease) {
    std::vector<std::pair<int, double>> downs;
    sim.runtime().onKeyDown(
        [&](runtime::Int16 key, runtime::Int16) { downs.emplace_back(key.value(), sim.nowMs()); });
    sim.start();
    sim.advance(1000);
    sim.touchDown(32);
    sim.advance(560);
    sim.keyUp(32);
    sim.advance(10);
    sim.touchUp(32);
    sim.advance(1000);
    sim.keyDown(39);
    sim.advance(1000);
    const std::vector<std::pair<int, double>> expected{
        {32, 1000}, {32, 1500}, {32, 1533.333}, {32, 1566.667}, {39, 2570}};
    ASSERT_EQ(downs.size(), expected.size());
    for (std::size_t n = 0; n < downs.size(); ++n) {
        EXPECT_EQ(downs[n].first, expected[n].first) << n;
        EXPECT_NEAR(downs[n].second, expected[n].second, 0.001) << n;
    }
}

}  // namespace
