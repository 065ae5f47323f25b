/*
 * Checks the arithmetic that places a message box's text, button and button label, and the scale
 * chosen for the box. No window or font is needed: the measures are given as plain numbers, and
 * the rectangles that come back are compared with each other and with the box's width and height.
 * The parameterised test holds every set of measures to the same rules, while the two tests after
 * it compare two densities and try a range of window scales.
 */
#include "runtime/sdl/box_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <utility>

#include "tests/support/case_name.h"

namespace {

using runtime::sdl::BoxContents;
using runtime::sdl::BoxLayout;
using runtime::sdl::layOutBox;

// The contents are sizes in pixels already measured at the case's scale, so a case for twice the
// density doubles them as well as the scale. The title 400 wide forces a box at least 496 wide
// through the last expectation of the test.
struct LayoutCase {
    const char* what;
    BoxContents contents;
};

// GoogleTest prints a parameter through this operator; without it a failing case would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) {
    return out << c.what;
}

// Touching edges count as inside, so a rectangle lies inside itself. The right and bottom edges
// are compared as position plus size.
bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Measures of DejaVu Sans at 10 points, as the box draws it on a 96-dpi screen.
const LayoutCase kCases[] = {
    {"You Lose", {{59, 17}, {20, 17}, 50, 1}},
    {"a run-time error's report", {{451, 34}, {20, 17}, 50, 1}},
    {"a title wider than its message", {{59, 17}, {20, 17}, 400, 1}},
    {"a button label wider than the button", {{59, 17}, {120, 17}, 50, 1}},
    {"You Lose on a screen of twice the density", {{118, 34}, {40, 34}, 100, 2}},
};

class BoxLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(BoxLayoutTest, EverythingFitsAndStandsApart) {
    const BoxContents& c = GetParam().contents;
    const BoxLayout box = layOutBox(c);
    const SDL_Rect whole{0, 0, box.width, box.height};

    // The message's rectangle must have exactly the measured size, or text drawn into it would be
    // stretched or cut.
    EXPECT_EQ(box.text.w, c.text.x);
    EXPECT_EQ(box.text.h, c.text.y);
    EXPECT_TRUE(inside(box.text, whole));
    EXPECT_TRUE(inside(box.button, whole));
    EXPECT_GE(box.button.y, box.text.y + box.text.h) << "the button overlaps the message";
    EXPECT_TRUE(inside(box.buttonLabel, box.button));
    // Centred, to the pixel.
    EXPECT_LE(std::abs(2 * box.text.x + box.text.w - box.width), 1);
    // Doubling the left edge avoids halving an odd remainder. A button 75 wide in a box of 200 can
    // stand at 62 or 63, which gives 199 or 201 against 200, one off either way.
    EXPECT_LE(std::abs(2 * box.button.x + box.button.w - box.width), 1);
    // The label's position is first made relative to the button, so this asks for centring within
    // the button, not within the box.
    EXPECT_LE(std::abs(2 * (box.buttonLabel.x - box.button.x) + box.buttonLabel.w - box.button.w),
              1);
    // A margin all round, however the contents measure.
    const auto atScale = [&](int pixels) { return static_cast<float>(pixels) * c.scale; };
    EXPECT_GE(static_cast<float>(box.text.x), atScale(12));
    EXPECT_GE(static_cast<float>(box.text.y), atScale(12));
    EXPECT_GE(static_cast<float>(box.height - box.button.y - box.button.h), atScale(8));
    // Room for the title beside a title bar's buttons (three of 32 pixels, at least).
    EXPECT_GE(static_cast<float>(box.width - c.titleWidth), atScale(96));
}

INSTANTIATE_TEST_SUITE_P(Contents, BoxLayoutTest, testing::ValuesIn(kCases),
                         testing_support::NameByDescription{});

TEST(BoxLayout, ScalesWithTheScreensDensity) {
    // The second contents are exactly twice the first, so whatever difference is left comes from
    // the layout's own margins and rounding.
    BoxContents single{{59, 17}, {20, 17}, 50, 1};
    BoxContents twice{{118, 34}, {40, 34}, 100, 2};
    const BoxLayout a = layOutBox(single);
    const BoxLayout b = layOutBox(twice);
    for (const auto& [small, large] :
         {std::pair{a.width, b.width}, std::pair{a.height, b.height},
          std::pair{a.button.x, b.button.x}, std::pair{a.button.y, b.button.y},
          std::pair{a.button.w, b.button.w}, std::pair{a.button.h, b.button.h},
          std::pair{a.text.x, b.text.x}, std::pair{a.text.y, b.text.y}}) {
        // One pixel is allowed for rounding: a measure of 10.5 becomes 10 or 11 at scale 1 but is
        // exactly 21 at scale 2, so the doubled value is 20 or 22.
        EXPECT_LE(std::abs(2 * small - large), 1) << small << " at 1, " << large << " at 2";
    }
}

// A window shrunk to fit a small screen keeps its box readable: 10 points at 96 dpi
// are 13 pixels to the em, never the 3 of a quarter.
TEST(BoxScale, FollowsTheWindowButNeverGoesBelowOne) {
    // Window scales below 1 all give 1, and those from 1 up come back unchanged, fractions
    // included. The values are exact in binary, which is why plain equality will do.
    const std::pair<double, float> cases[] = {{0.25, 1},    {0.5, 1}, {0.75, 1},   {1, 1},
                                              {1.25, 1.25}, {2, 2},   {10.5, 10.5}};
    for (const auto& [window, box] : cases) {
        EXPECT_EQ(runtime::sdl::boxScaleFor(window), box) << "window at " << window;
    }
}

}  // namespace
