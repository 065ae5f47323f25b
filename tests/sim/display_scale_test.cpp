/*
 * Checks the arithmetic between a layout in twips and a window in pixels. scaleForDpi turns a
 * density into a scale in quarter steps, chooseScale lowers that scale until the window fits the
 * usable area, and TwipMapping converts sizes and rectangles at a given scale. pictureScaleFor
 * then picks which of the ready-made picture sizes serves a scale. The expected numbers rest on 15
 * twips to a pixel at scale 1.
 */
#include "runtime/core/display_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace {

using runtime::chooseScale;
using runtime::DisplayMetrics;
using runtime::PixelRect;
using runtime::PixelSize;
using runtime::TwipMapping;

// The client area in twips: at 15 twips a pixel it is 705 by 632 pixels.
constexpr float kClientWidth = 10575;
constexpr float kClientHeight = 9480;

struct DpiCase {
    const char* name;
    double dpi;
    double scale;
};

void PrintTo(const DpiCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleForDpi : public ::testing::TestWithParam<DpiCase> {};

TEST_P(ScaleForDpi, SnapsToQuarters) {
    // Quarters are exact in binary, so the doubles can be compared without a tolerance.
    EXPECT_EQ(runtime::scaleForDpi(GetParam().dpi), GetParam().scale);
}

// The scale is dpi / 96 taken to the nearest quarter: 100 / 96 = 1.04 gives 1, and 110 / 96 =
// 1.146 lies past the midpoint 1.125 and gives 1.25. A density of 5 would round to 0 and draw
// nothing, so 0.25 is the floor.
INSTANTIATE_TEST_SUITE_P(Densities, ScaleForDpi,
                         ::testing::Values(DpiCase{"96 dpi is the layout's own pixels", 96, 1},
                                           DpiCase{"120 dpi", 120, 1.25},
                                           DpiCase{"144 dpi", 144, 1.5}, DpiCase{"192 dpi", 192, 2},
                                           DpiCase{"288 dpi", 288, 3},
                                           DpiCase{"100 dpi snaps to 1", 100, 1},
                                           DpiCase{"110 dpi snaps to 1.25", 110, 1.25},
                                           DpiCase{"72 dpi", 72, 0.75},
                                           DpiCase{"unknown (0) keeps 1", 0, 1},
                                           DpiCase{"a tiny density still draws", 5, 0.25}),
                         [](const ::testing::TestParamInfo<DpiCase>& param) {
                             // The descriptions hold blanks and punctuation, which test names may
                             // not, so the name comes from the whole part of the density. Two rows
                             // with the same whole density would clash.
                             return "dpi" + std::to_string(static_cast<int>(param.param.dpi));
                         });

TEST(TwipMapping, TwiceTheDensityDoublesEveryPlace) {
    // Scale 2 means 7.5 twips a pixel: 10575 / 7.5 = 1410 and 9480 / 7.5 = 1264.
    const TwipMapping twice(2);
    EXPECT_EQ(twice.size(kClientWidth, kClientHeight), (PixelSize{1410, 1264}));
    // The ship: a 50-pixel ball at (328, 576) at 96 dpi.
    EXPECT_EQ(twice.rect(4920, 8640, 750, 750), (PixelRect{656, 1152, 100, 100}));
    // A bullet, 4 × 11 pixels at 96 dpi.
    EXPECT_EQ(twice.rect(5295, 8640, 60, 165).width, 8);
    EXPECT_EQ(twice.rect(5295, 8640, 60, 165).height, 22);
}

TEST(TwipMapping, OneToOneIsTheLayoutsPixels) {
    // The default scale is 1. Below, the left edge 5120 / 15 = 341.33 becomes 341 and the right
    // edge 5870 / 15 = 391.33 becomes 391, so the width stays 50.
    const TwipMapping one;
    EXPECT_EQ(one.size(kClientWidth, kClientHeight), (PixelSize{705, 632}));
    // The ship's steps of 200 twips fall between pixels; each edge is rounded.
    EXPECT_EQ(one.rect(5120, 8640, 750, 750), (PixelRect{341, 576, 50, 50}));
}

// This holds because a width is the difference of two rounded edges, not a rounded width. At scale
// 1.25 (12 twips a pixel) a sprite at 200 runs from 16.67 to 79.17, that is from 17 to 79, 62
// pixels. Rounding its 62.5 pixels alone would give 63 and overlap the neighbour by one.
TEST(TwipMapping, NeighboursMeetWithoutGapOrOverlapAtEveryScale) {
    // Enemies stand 960 twips apart and are 750 wide; sprites moved by 200 or 100
    // twips meet others at edges that are not multiples of 15.
    for (const double scale : {0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        const TwipMapping map(scale);
        for (float left = -300; left < 11000; left += 100) {
            const PixelRect a = map.rect(left, 0, 750, 750);
            const PixelRect b = map.rect(left + 750, 0, 750, 750);
            EXPECT_EQ(a.x + a.width, b.x) << "scale " << scale << ", left " << left;
        }
    }
}

TEST(TwipMapping, EdgesRoundHalfUpOnBothSidesOfZero) {
    const TwipMapping half(0.5);  // 30 twips a pixel
    // 15 twips are half a pixel and go up to 1; -15 also goes up, to 0, where rounding away from
    // zero would give -1. A single direction keeps the rounding the same across the left border of
    // the window.
    EXPECT_EQ(half.edge(15), 1);
    EXPECT_EQ(half.edge(-15), 0);
    EXPECT_EQ(half.edge(-16), -1);
}

TEST(ChooseScale, ShrinksInQuartersUntilTheWindowFits) {
    DisplayMetrics display;
    display.usableArea = {1024, 600};
    display.frame = {1, 1, 24, 1};
    // At scale 1 the client is 632 pixels high and cannot fit in 600; at 0.75 it is 529 by 474,
    // which leaves room for the frame.
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 0.75);

    display.dpi = 192;
    display.usableArea = {2560, 1560};
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 2);
    display.usableArea = {1920, 1040};
    // From 2 the scale goes down by quarters: the client height is 1264, then 1106 at 1.75, both
    // above 1040, and 948 at 1.5 fits.
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 1.5);

    // A window that fits exactly keeps its scale.
    display.dpi = 96;
    // With no frame the client area alone must equal the usable area, which pins the comparison as
    // inclusive.
    display.frame = {};
    display.usableArea = {705, 632};
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 1);
}

TEST(ChooseScale, AnUnknownScreenKeepsTheDensity) {
    // The usable area is left at its default, so there is nothing to fit into and 144 / 96 = 1.5
    // stands.
    DisplayMetrics display;
    display.dpi = 144;
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 1.5);
}

TEST(PictureScale, TakesTheNearestNotSmallerElseTheLargest) {
    // Picking upwards means pictures are shrunk rather than enlarged: 1.25 takes the picture made
    // for 2. Above 3 there is no larger one, so 4 has to enlarge that.
    constexpr std::array made{1, 2, 3};
    EXPECT_EQ(runtime::pictureScaleFor(1, made), 1);
    EXPECT_EQ(runtime::pictureScaleFor(0.75, made), 1);
    EXPECT_EQ(runtime::pictureScaleFor(1.25, made), 2);
    EXPECT_EQ(runtime::pictureScaleFor(2, made), 2);
    EXPECT_EQ(runtime::pictureScaleFor(2.5, made), 3);
    EXPECT_EQ(runtime::pictureScaleFor(4, made), 3);
}

}  // namespace
