#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/display_scale.h"
#include "runtime/core/form_layout.h"
#include "runtime/core/frame.h"

namespace runtime::web {

// A frame as the page's canvas draws it: a flat list of operations that crosses to
// the page in one call, nine numbers to an operation.
struct PaintOp {
    enum Kind : std::int32_t { Clear = 1, Picture = 2, Rect = 3, Text = 4 };
    static constexpr std::size_t kFields = 9;
};

// Colours travel as 0xRRGGBB.
std::int32_t packColour(Colour c);

// The whole window of a frame: the background, then every operation in order. A
// label's operation carries the addresses of its caption and its font's face, which
// stay valid until the next frame is made.
void paintList(const Frame& frame, std::vector<std::int32_t>& ops);

// The label's font size in backing-store pixels, times 100.
std::int32_t fontCentipixels(int points, const TwipMapping& mapping);

}  // namespace runtime::web
