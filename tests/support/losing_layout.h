#pragma once
#include "layout/zarnok_layout.h"

namespace testing_support {

// The game's layout with its first enemy moved down, so that the formation's step
// `steps` (of 2 s each, the second at the least) takes it past the bottom line: "You
// Lose" comes that many steps after the start, for the tests of the box that would
// otherwise wait two minutes for it. After each box the wave starts again from this
// layout, and the box comes again as soon.
inline runtime::FormLayout losingLayout(int steps) {
    // The enemy's top from which its second step of 100 twips passes the line.
    constexpr float kTopTwoStepsAbove = 8540;
    constexpr float kEnemyStep = 100;
    runtime::FormLayout layout = layout::zarnokLayout();
    for (runtime::ControlDesign& c : layout.controls) {
        if (c.name == "shpthem" && c.index == 0) {
            c.top = kTopTwoStepsAbove - static_cast<float>(steps < 2 ? 0 : steps - 2) * kEnemyStep;
        }
    }
    return layout;
}

}  // namespace testing_support
