#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_game.h"

namespace fuzzing {

// What must hold of the game after every event, and what is remembered from one
// observation to the next to check it.
//
// Kills are counted as enemies that went from shown to hidden between two
// observations. Only a wave reset shows enemies again, and it shows all 42 at once;
// the driver cuts time so that a stretch between observations holds at most one
// enemy tick and that tick runs before any bullet does. A stretch with a reset
// therefore starts, as far as hits go, from a full wave, and the count is exact.
class GameWatch {
  public:
    explicit GameWatch(testing_support::TestGame& game);

    // The first property the game breaks since the last observation, if any.
    std::optional<std::string> check();

    int losses() const { return losses_; }
    bool won() const { return won_; }
    int score() const { return score_; }
    // Nothing is left to happen at level 3 once the wave is gone: no loss, no reset.
    bool waveGone() const { return shownEnemies_ == 0; }

    static constexpr int kEnemies = 42;
    static constexpr int kBullets = 3;

  private:
    std::optional<std::string> checkBoxes();
    std::optional<std::string> checkEnemies(bool reset, int& kills);
    std::optional<std::string> checkBullets() const;
    std::optional<std::string> checkShownScore(int score) const;
    std::optional<std::string> checkShip() const;

    testing_support::TestGame& game_;
    const std::vector<runtime::Control>& controls_;
    std::size_t firstEnemy_, firstBullet_, firstBulletTimer_, ship_, scoreLabel_;
    std::array<bool, kEnemies> shown_{};
    int shownEnemies_ = 0;
    std::array<float, kEnemies> left_{};
    int score_ = 0;
    int level_ = 1;
    std::size_t boxesSeen_ = 0;
    int losses_ = 0;
    bool won_ = false;
};

}  // namespace fuzzing
