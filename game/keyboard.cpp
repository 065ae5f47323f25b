#include "game/zarnok.h"

#include "runtime/core/key_codes.h"

namespace game {

using runtime::False;
using runtime::True;

namespace {
constexpr int kLeftArrow = runtime::keys::kLeft;
constexpr int kRightArrow = runtime::keys::kRight;
constexpr int kFireKey = runtime::keys::kSpace;
}  // namespace

// The arrows only switch the movement timers on; the timers move the ship.
void Zarnok::Form_KeyDown(Int16 KeyCode, Int16 /*Shift*/) {
    if (KeyCode == kLeftArrow) {
        tmrMoveLeft.SetEnabled(True);
    } else if (KeyCode == kRightArrow) {
        tmrMoveRight.SetEnabled(True);
    }
    // Every key runs the loop over the bullets, and every pass looks at the timer
    // first; a launch sets `i` past the end, so one press launches one bullet.
    i = 0;
    while (i <= 2) {
        const bool bulletIdle = tmrbullet(i).Enabled() == False;
        if (KeyCode == kFireKey && bulletIdle) {
            shpbullet(i).SetVisible(True);
            shpbullet(i).SetTop(picYou.Top());
            const float shipWidth = picYou.Width();
            const float shipLeft = picYou.Left();
            shpbullet(i).SetLeft(static_cast<double>(shipWidth) / 2 + shipLeft);
            tmrbullet(i).SetEnabled(True);
            i = 20;
        }
        i = i + 1;
    }
}

// Releasing either arrow stops the ship, even while the other is still held.
void Zarnok::Form_KeyUp(Int16 KeyCode, Int16 /*Shift*/) {
    if (KeyCode == kLeftArrow || KeyCode == kRightArrow) {
        tmrMoveLeft.SetEnabled(False);
        tmrMoveRight.SetEnabled(False);
    }
}

}  // namespace game
