#include <cmath>
#include <cstdint>

#include "game/zarnok.h"

namespace game {

using runtime::True;

namespace {
constexpr double kEnemyStep = 100;
constexpr float kBottomLine = 8640;
constexpr int kLevel2Score = 42;
constexpr int kLevel3Score = 84;
constexpr int kWinScore = 168;
}  // namespace

void Zarnok::tmrenemy_Timer() {
    i = 0;
    while (i <= 41) {
        shpthem(i).SetTop(shpthem(i).Top() + kEnemyStep);
        const bool pastLine = shpthem(i).Top() > kBottomLine;
        const bool shown = shpthem(i).Visible() == True;
        if (pastLine && shown) {
            level = 1;
            rt_.MsgBox("You Lose");
            // ResetWave leaves `i` at 42, which ends this loop: the enemies after the
            // one that passed the line make no step in this tick.
            ResetWave();
        }
        i = i + 1;
    }
    steps = steps + 1;
    if (score >= kLevel2Score && score < kLevel3Score && level == 1) {
        level = 2;
        ResetWave();
    }
    if (score >= kLevel3Score && score < kWinScore && level == 2) {
        level = 3;
        ResetWave();
    }
    if (score >= kWinScore) {
        rt_.MsgBox("You Win");
        rt_.End();
    }
}

// Brings every enemy back, killed ones included, up by the distance the formation
// has come since the last reset, with the picture and the pace of the current level.
void Zarnok::ResetWave() {
    i = 0;
    while (i <= 41) {
        shpthem(i).SetPicture(piclevel(level - 1).GetPicture());
        shpthem(i).SetTop(shpthem(i).Top() - static_cast<double>((steps * 100).value()));
        shpthem(i).SetVisible(True);
        // Rounded, not cut off: level 3 steps every 667 ms.
        tmrenemy.SetInterval(static_cast<std::int32_t>(std::nearbyint(2000.0 / level.value())));
        i = i + 1;
    }
    steps = 0;
}

}  // namespace game
