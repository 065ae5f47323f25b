/*
 * Compares the game with what was remembered from the previous observation and words the first
 * broken property as a message. The constructor takes the starting picture; from then on each
 * check() reads the boxes first, because a loss found there decides how the enemies are compared,
 * then matches the kills with the rise in score, and last looks at bullets, score label and ship.
 * A check that fails returns at once and leaves the remembered state partly advanced, so the next
 * result would mean little.
 */
#include "tests/fuzz/game_watch.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace fuzzing {

namespace {

// Both ship limits are themselves allowed positions, as checkShip() refuses only what lies beyond
// them.
constexpr float kShipLeftLimit = 120;
constexpr float kShipRightLimit = 9720;
constexpr float kShipTop = 8640;
constexpr int kWinScore = 168;

// Turns a control's name into its index in the list of controls. A missing name throws instead of
// being reported as a broken property, because it means the layout and this checker disagree.
std::size_t slotOf(testing_support::TestGame& game, std::string_view name) {
    const auto slot = game.sim.controls().find(name);
    if (!slot) {
        throw std::logic_error("the layout has no control named " + std::string(name));
    }
    return *slot;
}

std::string show(float v) {
    return std::to_string(v);
}

}  // namespace

// Only the first slot of the enemies, bullets and bullet timers is looked up; the others are
// reached by adding an index, so the layout must keep each group in consecutive slots. The game
// and its list of controls are held by reference and must outlive the watch.
GameWatch::GameWatch(testing_support::TestGame& game)
    : game_(game),
      controls_(game.sim.controls().all()),
      firstEnemy_(slotOf(game, "shpthem")),
      firstBullet_(slotOf(game, "shpbullet")),
      firstBulletTimer_(slotOf(game, "tmrbullet")),
      ship_(slotOf(game, "picYou")),
      scoreLabel_(slotOf(game, "lblScore")),
      score_(game.form.score.value()),
      level_(game.form.level.value()) {
    // Without this starting picture every shown_ entry would be false, and the first check() would
    // report visible enemies as having come back.
    for (std::size_t k = 0; k < kEnemies; ++k) {
        shown_[k] = controls_[firstEnemy_ + k].visible;
        shownEnemies_ += shown_[k] ? 1 : 0;
        left_[k] = controls_[firstEnemy_ + k].left;
    }
}

std::optional<std::string> GameWatch::check() {
    const runtime::Simulation& sim = game_.sim;
    if (!sim.errors().empty()) {
        return "no run-time error, but got: " + sim.errors().front();
    }
    const int scoreNow = game_.form.score.value();
    const int levelNow = game_.form.level.value();
    if (scoreNow < score_) {
        return "the score never falls, but it went from " + std::to_string(score_) + " to " +
               std::to_string(scoreNow);
    }
    // checkBoxes() raises losses_ itself, so the old count has to be saved before the call for a
    // loss in this stretch to be noticed.
    const int lossesBefore = losses_;
    if (auto broken = checkBoxes()) {
        return broken;
    }
    // Both kinds of wave reset leave a mark: a loss shows its box, a new level
    // changes `level`.
    const bool reset = losses_ != lossesBefore || levelNow != level_;
    int kills = 0;
    if (auto broken = checkEnemies(reset, kills)) {
        return broken;
    }
    // A score going from 10 to 12 needs exactly two enemies newly hidden. A kill without a point
    // fails here just as a point without a kill does.
    if (scoreNow - score_ != kills) {
        return "the score counts the kills, but it rose by " + std::to_string(scoreNow - score_) +
               " while the number of enemies hit was " + std::to_string(kills);
    }
    score_ = scoreNow;
    level_ = levelNow;
    if (levelNow < 1 || levelNow > 3) {
        return "level is 1, 2 or 3, but it is " + std::to_string(levelNow);
    }
    if (game_.form.steps.value() < 0) {
        return "steps is never negative, but it is " + std::to_string(game_.form.steps.value());
    }
    if (won_ && scoreNow < kWinScore) {
        return "You Win needs 168 kills, but came at " + std::to_string(scoreNow);
    }
    // An ended program without any exit status fails too, since an empty optional differs from 0;
    // the message then shows -1.
    if (sim.ended() && sim.exitStatus() != 0) {
        return "the program ends with status 0, but it ended with " +
               std::to_string(sim.exitStatus().value_or(-1));
    }
    if (auto broken = checkBullets()) {
        return broken;
    }
    if (auto broken = checkShownScore(scoreNow)) {
        return broken;
    }
    return checkShip();
}

// boxesSeen_ carries over between calls, so a box is judged once and several boxes shown in one
// stretch are taken in order. The test of won_ comes before the text is read, which makes a second
// You Win a failure as well.
std::optional<std::string> GameWatch::checkBoxes() {
    const std::vector<std::string>& boxes = game_.sim.boxes();
    for (; boxesSeen_ < boxes.size(); ++boxesSeen_) {
        const std::string& text = boxes[boxesSeen_];
        if (won_) {
            return "nothing comes after You Win, but a box said: " + text;
        }
        if (text == "You Lose") {
            ++losses_;
        } else if (text == "You Win") {
            won_ = true;
            if (!game_.sim.ended()) {
                return "You Win ends the program, but it still runs";
            }
        } else {
            return "the only boxes are You Lose and You Win, but one said: " + text;
        }
    }
    return std::nullopt;
}

// Adds to `kills`, so the caller passes it in as 0. On a reset every enemy counts as shown before:
// if 40 were hidden, the wave came back and one was then hit, the result is 1 kill, where the old
// picture would have complained of enemies coming back.
std::optional<std::string> GameWatch::checkEnemies(bool reset, int& kills) {
    shownEnemies_ = 0;
    for (std::size_t k = 0; k < kEnemies; ++k) {
        const runtime::Control& enemy = controls_[firstEnemy_ + k];
        const bool before = reset || shown_[k];
        if (before && !enemy.visible) {
            ++kills;
        } else if (!before && enemy.visible) {
            return "enemies come back only with a wave reset, but enemy " + std::to_string(k) +
                   " came back without one";
        }
        shown_[k] = enemy.visible;
        shownEnemies_ += enemy.visible ? 1 : 0;
        // left_ is filled in the constructor and never updated, so an enemy is held to its
        // starting Left for the whole run, and slow drift cannot slip through. The comparison is
        // exact.
        if (enemy.left != left_[k]) {
            return "no enemy moves sideways, but enemy " + std::to_string(k) + " went from Left " +
                   show(left_[k]) + " to " + show(enemy.left);
        }
    }
    return std::nullopt;
}

std::optional<std::string> GameWatch::checkBullets() const {
    for (std::size_t b = 0; b < kBullets; ++b) {
        const runtime::Control& bullet = controls_[firstBullet_ + b];
        const bool flying = controls_[firstBulletTimer_ + b].enabled;
        if (bullet.visible != flying) {
            return "a bullet is shown exactly while its timer runs, but bullet " +
                   std::to_string(b) +
                   (flying ? " is hidden with its timer on" : " is shown with its timer off");
        }
        // Launched at the ship's top, it is stopped as soon as it leaves the field.
        if (flying && (bullet.top < 0 || bullet.top > kShipTop)) {
            return "a bullet in flight is on the field, but bullet " + std::to_string(b) +
                   " flies at Top " + show(bullet.top);
        }
    }
    return std::nullopt;
}

std::optional<std::string> GameWatch::checkShownScore(int score) const {
    // to_chars() writes no terminating zero, so the view is built from the end pointer. Sixteen
    // characters are enough for a 32-bit int, which takes at most 11 with its sign.
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), score).ptr;
    const std::string_view expected(digits.data(), static_cast<std::size_t>(end - digits.data()));
    const std::string& caption = controls_[scoreLabel_].caption;
    // The caption must match digit for digit; a leading space or zero counts as a difference.
    if (caption != expected) {
        return "the label shows the score " + std::string(expected) + ", but it shows " + caption;
    }
    return std::nullopt;
}

std::optional<std::string> GameWatch::checkShip() const {
    const float left = controls_[ship_].left;
    if (left < kShipLeftLimit || left > kShipRightLimit) {
        return "the ship stays between its limits, but its Left is " + show(left);
    }
    return std::nullopt;
}

}  // namespace fuzzing
