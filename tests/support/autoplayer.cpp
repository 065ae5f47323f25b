/*
 * Plays the game through its keys alone. At each decision it looks for the nearest ship position
 * from which a bullet would first meet an enemy that is not spared, holds an arrow towards it, and
 * fires once there. Between decisions, play lets virtual time run.
 */
#include "tests/support/autoplayer.h"

#include <cmath>

#include "runtime/core/key_codes.h"

namespace testing_support {

namespace {
constexpr std::int16_t kLeftArrow = runtime::keys::kLeft;
constexpr std::int16_t kRightArrow = runtime::keys::kRight;
constexpr std::int16_t kFire = runtime::keys::kSpace;
constexpr float kShipTop = 8640;
}  // namespace

Autoplayer::Autoplayer(runtime::Simulation& sim, std::set<int> spared)
    : sim_(sim),
      enemies_(sim.controls().array("shpthem")),
      ship_(sim.controls().control("picYou")),
      spared_(std::move(spared)) {}

std::optional<int> Autoplayer::firstEnemyHit(float shipLeft) {
    const float bulletLeft = shipLeft + 375;
    std::optional<int> lowest;
    for (int k = 0; k < 42; ++k) {
        const runtime::ControlRef e = enemies_(k);
        // An enemy's exact edges count as a miss. Of those in line, the one furthest down is met
        // first.
        if (e.Visible() == runtime::True && bulletLeft > e.Left() &&
            bulletLeft < e.Left() + e.Width() && e.Top() < kShipTop &&
            (!lowest || e.Top() > enemies_(*lowest).Top())) {
            lowest = k;
        }
    }
    return lowest;
}

void Autoplayer::hold(std::int16_t arrow) {
    if (held_ == arrow) {
        return;
    }
    // Releasing the old arrow first keeps at most one down.
    if (held_ != 0) {
        sim_.keyUp(held_);
    }
    held_ = arrow;
    if (arrow != 0) {
        sim_.keyDown(arrow);
    }
}

void Autoplayer::decide() {
    const float shipLeft = ship_.Left();
    std::optional<float> best;
    for (int n = 0; n <= 48; ++n) {
        // Candidates run from 120 to 9720 in steps of 200. The start position 4920 is one of them
        // (n = 24), which the exact comparison with shipLeft below needs.
        const float at = 120.0F + 200.0F * static_cast<float>(n);
        const auto target = firstEnemyHit(at);
        if (target && !spared_.contains(*target) &&
            (!best || std::fabs(at - shipLeft) < std::fabs(*best - shipLeft))) {
            best = at;
        }
    }
    if (!best) {
        hold(0);
    } else if (*best < shipLeft) {
        hold(kLeftArrow);
    } else if (*best > shipLeft) {
        hold(kRightArrow);
    } else {
        hold(0);
        sim_.keyDown(kFire);
        sim_.keyUp(kFire);
    }
}

void Autoplayer::play(const std::function<bool()>& done, double limitMs, double decideMs,
                      const std::function<void()>& observe) {
    const double end = sim_.nowMs() + limitMs;
    double nextDecision = sim_.nowMs();
    while (!sim_.ended() && !done() && sim_.nowMs() < end) {
        if (sim_.nowMs() >= nextDecision) {
            decide();
            nextDecision += decideMs;
        }
        // With an observer, time moves 1 ms at a time, so decisions still wait for nextDecision.
        sim_.advance(observe ? 1 : decideMs);
        if (observe) {
            observe();
        }
    }
    // Otherwise the ship would keep moving after play returns.
    hold(0);
}

}  // namespace testing_support
