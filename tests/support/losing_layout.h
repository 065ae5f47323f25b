#pragma once
#include "layout/zarnok_layout.h"

namespace testing_support {

// The game's layout with its first enemy low on the field: the formation's second step
// takes it past the bottom line, so that "You Lose" comes four seconds after the start
// and again four seconds after each box, for the tests that meet the box in a real
// window and cannot wait the two minutes the game takes.
inline runtime::FormLayout losingLayout() {
    runtime::FormLayout layout = layout::zarnokLayout();
    for (runtime::ControlDesign& c : layout.controls) {
        if (c.name == "shpthem" && c.index == 0) {
            c.top = 8540;
        }
    }
    return layout;
}

}  // namespace testing_support
