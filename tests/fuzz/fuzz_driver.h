#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/clock.h"
#include "tests/fuzz/fuzz_random.h"
#include "tests/fuzz/game_watch.h"
#include "tests/support/test_game.h"

namespace fuzzing {

struct FuzzStats {
    long events = 0;
    long games = 0;
    long wins = 0;
    long losses = 0;
    long kills = 0;
    long closes = 0;
    long emptyFields = 0;  // runs closed after the last wave was cleared
    long stalls = 0;
    runtime::Micros virtualTime = 0;
};

struct Failure {
    long event = 0;
    long game = 0;
    double atMs = 0;
    std::string property;
};

// Plays the game with random keys and random stretches of time, one program run
// after another, and checks the game after every event.
class Fuzzer {
  public:
    explicit Fuzzer(std::uint64_t seed);

    // Runs `events` events; the first broken property, if any.
    std::optional<Failure> run(long events);
    const FuzzStats& stats() const { return stats_; }

  private:
    enum class Action {
        Wait,
        LongWait,
        Stall,
        ArrowDown,
        ArrowUp,
        FireDown,
        FireUp,
        OtherDown,
        OtherUp,
        Aim,
        Close
    };
    // How one program run is played: how often fire is pressed blindly, and how
    // often the player aims.
    struct Temper {
        int fire;
        int aim;
    };

    void newGame();
    void endGame();
    Action pickAction();
    bool play(Action action);
    bool aim();
    bool press(std::int16_t key);
    bool release(std::int16_t key);
    std::int16_t randomShift();
    std::int16_t randomOtherKey();
    // Lets time pass, observing just before and just after every enemy tick.
    bool passTime(runtime::Micros span);
    // A stalled loop; one that would overrun an enemy tick first runs up to just
    // before it, so that the tick comes first in the stalled turn.
    bool stall(runtime::Micros span);
    bool advanceTo(runtime::Micros t);
    runtime::Micros nextEnemyTick() const;
    bool observe();

    Random random_;
    std::unique_ptr<testing_support::TestGame> game_;
    std::unique_ptr<GameWatch> watch_;
    std::size_t enemyTimer_ = 0, firstEnemy_ = 0, ship_ = 0, moveLeft_ = 0, moveRight_ = 0;
    Temper temper_{};
    long emptyFieldEvents_ = 0;
    std::string failure_;
    FuzzStats stats_;
};

}  // namespace fuzzing
