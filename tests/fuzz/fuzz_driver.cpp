/*
 * Plays game after game with random input and checks the game's rules as it goes. run() draws an
 * action, play() turns it into keys, passing time or a close, and observe() asks the watch whether
 * a rule broke. A false result travels back up to run(), with the reason left in failure_. The
 * game and its watch are replaced together, and the slots looked up at that point serve the aiming
 * and the stepping of time.
 */
#include "tests/fuzz/fuzz_driver.h"

#include <array>
#include <limits>
#include <numeric>

#include "runtime/core/key_codes.h"
#include "runtime/core/timer_rules.h"
#include "tests/fuzz/aiming.h"

namespace fuzzing {

using runtime::Micros;

namespace {

constexpr std::int16_t kLeftArrow = runtime::keys::kLeft;
constexpr std::int16_t kRightArrow = runtime::keys::kRight;
constexpr std::int16_t kFire = runtime::keys::kSpace;
// Later than any target, so a stopped enemy timer fails the `tick <= target` tests without a case
// of its own.
constexpr Micros kNever = std::numeric_limits<Micros>::max();
constexpr Micros kMilli = runtime::kMicrosPerMilli;

// A close now and then ends a program run in the middle of a game.
constexpr long kCloseOneIn = 200'000;
// Events with no enemy shown before the window is closed: from there on nothing
// can happen but the ship and its bullets moving.
constexpr long kEmptyFieldEventsBeforeClose = 2'000;

double toMs(Micros t) {
    return static_cast<double>(t) / kMilli;
}

}  // namespace

Fuzzer::Fuzzer(std::uint64_t seed) : random_(seed) {
    newGame();
}

void Fuzzer::newGame() {
    // This must come first: the totals are read from the old game and its watch, which the next
    // lines replace.
    endGame();
    game_ = std::make_unique<testing_support::TestGame>();
    watch_ = std::make_unique<GameWatch>(*game_);
    const runtime::ControlStore& controls = game_->sim.controls();
    // Slots index the control list of this game, so they are looked up again for each new one.
    enemyTimer_ = controls.find("tmrenemy").value();
    firstEnemy_ = controls.find("shpthem").value();
    ship_ = controls.find("picYou").value();
    moveLeft_ = controls.find("tmrMoveLeft").value();
    moveRight_ = controls.find("tmrMoveRight").value();
    // Lazy players lose waves again and again and so come to You Win; one who aims
    // well clears all three waves and is left with an empty field.
    constexpr std::array<Temper, 4> kTempers = {{{1, 0}, {6, 0}, {25, 0}, {2, 40}}};
    // Drawn once per game, so that a whole game is played in one manner.
    temper_ = kTempers[static_cast<std::size_t>(random_.below(kTempers.size()))];
    emptyFieldEvents_ = 0;
    ++stats_.games;
}

// Adds the game's results to the totals, so it must run once per game. The constructor's first
// call finds no game and adds nothing.
void Fuzzer::endGame() {
    if (!game_) {
        return;
    }
    stats_.wins += watch_->won() ? 1 : 0;
    stats_.losses += watch_->losses();
    stats_.kills += watch_->score();
    stats_.virtualTime += game_->sim.now();
}

// Returns the first broken rule, with the event's number counted from 1 within this run, or
// nothing if all events pass. The game that failed is not added to the totals. A run without
// failure leaves no game behind, so a second run needs a new Fuzzer.
std::optional<Failure> Fuzzer::run(long events) {
    for (long n = 1; n <= events; ++n) {
        ++stats_.events;
        // The count must pass 2'000, so the close comes once 2'001 events in a row have left the
        // field empty. That close ends the game and newGame() clears the count, so such a game is
        // counted once in emptyFields.
        const bool fieldLeftEmpty = emptyFieldEvents_ > kEmptyFieldEventsBeforeClose;
        stats_.emptyFields += fieldLeftEmpty ? 1 : 0;
        if (!play(fieldLeftEmpty ? Action::Close : pickAction())) {
            return Failure{n, stats_.games, game_->sim.nowMs(), failure_};
        }
        // A field still empty long after the last kill stays so: any reset to come
        // would have come at the next enemy tick.
        emptyFieldEvents_ = watch_->waveGone() ? emptyFieldEvents_ + 1 : 0;
        // Any action may have ended the program, not just a close, so this is asked after each
        // one.
        if (game_->sim.ended()) {
            newGame();
        }
    }
    endGame();
    game_.reset();
    return std::nullopt;
}

Fuzzer::Action Fuzzer::pickAction() {
    // The rare close is drawn apart from the table, so its odds do not shift with the temper's
    // weights.
    if (random_.below(kCloseOneIn) == 0) {
        return Action::Close;
    }
    struct Weighted {
        Action action;
        int weight;
    };
    const std::array<Weighted, 10> table = {{
        {Action::Wait, 40},
        {Action::LongWait, 1},
        {Action::Stall, 1},
        {Action::ArrowDown, 15},
        {Action::ArrowUp, 10},
        {Action::FireDown, temper_.fire},
        {Action::FireUp, 4},
        {Action::OtherDown, 3},
        {Action::OtherUp, 2},
        {Action::Aim, temper_.aim},
    }};
    // The total depends on the temper, so it is summed afresh. A pick of 42 passes Wait (42 - 40 =
    // 2), LongWait (1) and Stall (0), then falls under the 15 of ArrowDown.
    const int total = std::accumulate(table.begin(), table.end(), 0,
                                      [](int sum, const Weighted& w) { return sum + w.weight; });
    auto pick = static_cast<int>(random_.below(total));
    for (const Weighted& w : table) {
        if (pick < w.weight) {
            return w.action;
        }
        pick -= w.weight;
    }
    return Action::Wait;
}

// Of 20 rolls, 14 give no shift state, 5 give a value from 0 to 7, and one gives any 16-bit value,
// negative ones included.
std::int16_t Fuzzer::randomShift() {
    const auto roll = random_.below(20);
    if (roll < 14) {
        return 0;
    }
    if (roll < 19) {
        return static_cast<std::int16_t>(random_.below(8));
    }
    return static_cast<std::int16_t>(random_.between(-32768, 32767));
}

// Half the draws stay within 0 to 255 and half span all 16-bit values. The arrows and the fire key
// are not kept out, so they can turn up here too.
std::int16_t Fuzzer::randomOtherKey() {
    if (random_.below(2) == 0) {
        return static_cast<std::int16_t>(random_.below(256));
    }
    return static_cast<std::int16_t>(random_.between(-32768, 32767));
}

bool Fuzzer::play(Action action) {
    runtime::Simulation& sim = game_->sim;
    // Drawn for every action, even one that uses no arrow. Moving it into the arrow cases would
    // change the sequence that a given seed plays.
    const std::int16_t arrow = random_.below(2) == 0 ? kLeftArrow : kRightArrow;
    switch (action) {
        case Action::Wait:
            // The time actions and aim() do their own checking and return directly; the key
            // actions and the close break out to the observe() at the end.
            return passTime(random_.between(0, 150 * kMilli));
        case Action::LongWait:
            return passTime(random_.between(1'000 * kMilli, 10'000 * kMilli));
        case Action::Stall:
            ++stats_.stalls;
            return stall(random_.between(0, 3'000 * kMilli));
        case Action::Aim:
            return aim();
        case Action::ArrowDown:
            sim.keyDown(arrow, randomShift());
            break;
        case Action::ArrowUp:
            sim.keyUp(arrow, randomShift());
            break;
        case Action::FireDown:
            sim.keyDown(kFire, randomShift());
            break;
        case Action::FireUp:
            sim.keyUp(kFire, randomShift());
            break;
        case Action::OtherDown:
            sim.keyDown(randomOtherKey(), randomShift());
            break;
        case Action::OtherUp:
            sim.keyUp(randomOtherKey(), randomShift());
            break;
        case Action::Close:
            ++stats_.closes;
            sim.close();
            if (!sim.ended()) {
                failure_ = "closing the window ends the program, but it still runs";
                return false;
            }
            break;
    }
    return observe();
}

bool Fuzzer::press(std::int16_t key) {
    game_->sim.keyDown(key);
    return observe();
}

bool Fuzzer::release(std::int16_t key) {
    game_->sim.keyUp(key);
    return observe();
}

bool Fuzzer::aim() {
    const std::vector<runtime::Control>& controls = game_->sim.controls().all();
    // With both move timers on, or both off, the ship counts as going neither way, and the keys
    // are sent again.
    const bool goingLeft = controls[moveLeft_].enabled && !controls[moveRight_].enabled;
    const bool goingRight = controls[moveRight_].enabled && !controls[moveLeft_].enabled;
    // Pressing an arrow again would restart its timer, and a ship kept on the move
    // that way would never step.
    switch (aimAtNearestEnemy(controls, firstEnemy_, ship_)) {
        case Aim::Left:
            // The other arrow is let go before this one is pressed, and a rule broken by the
            // release stops the press. A ship already on its way gets no key at all.
            return goingLeft || (release(kRightArrow) && press(kLeftArrow));
        case Aim::Right:
            return goingRight || (release(kLeftArrow) && press(kRightArrow));
        case Aim::Fire:
            return release(kLeftArrow) && press(kFire);
        case Aim::Stay:
            break;
    }
    return release(kLeftArrow);
}

Micros Fuzzer::nextEnemyTick() const {
    const runtime::Control& timer = game_->sim.controls().all()[enemyTimer_];
    return runtime::timerRunning(timer) ? timer.due : kNever;
}

bool Fuzzer::advanceTo(Micros t) {
    game_->sim.advanceTo(toMs(t));
    return observe();
}

// Checks the game just before and right at each enemy tick instead of only at the end. From
// 100'000 to 150'000 with a tick due at 130'000, it stops at 129'999, 130'000 and 150'000. The due
// time is read again each round, as a tick may move it or stop the timer.
bool Fuzzer::passTime(Micros span) {
    const runtime::Simulation& sim = game_->sim;
    const Micros target = sim.now() + span;
    // The stretch up to the tick holds bullet ticks only; the one ending at the tick
    // runs the enemy tick first, as the lowest slot due, then the bullets due with it.
    for (Micros tick = nextEnemyTick(); tick <= target && !sim.ended(); tick = nextEnemyTick()) {
        // Skipped when the clock already stands at or past the microsecond before the tick, as
        // stall() leaves it.
        if (tick - 1 > sim.now() && !advanceTo(tick - 1)) {
            return false;
        }
        if (!sim.ended() && !advanceTo(tick)) {
            return false;
        }
    }
    if (!sim.ended() && target > sim.now()) {
        return advanceTo(target);
    }
    return true;
}

bool Fuzzer::stall(Micros span) {
    runtime::Simulation& sim = game_->sim;
    const Micros target = sim.now() + span;
    const Micros tick = nextEnemyTick();
    // Time passes normally up to a microsecond before the enemy tick, so the watch sees the state
    // the late wake starts from. A tick due right now gives a span of -1, for which passTime()
    // does nothing.
    if (tick <= target && !passTime(tick - 1 - sim.now())) {
        return false;
    }
    if (sim.ended()) {
        return true;
    }
    // The span is measured again because passTime() may have moved the clock.
    sim.stall(toMs(target - sim.now()));
    return observe();
}

// Keeps the watch's account of a broken rule in failure_, where run() picks it up for its report.
bool Fuzzer::observe() {
    if (auto broken = watch_->check()) {
        failure_ = std::move(*broken);
        return false;
    }
    return true;
}

}  // namespace fuzzing
