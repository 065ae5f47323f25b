#include "runtime/core/display_scale.h"

#include <gtest/gtest.h>

#include "runtime/core/picture_choice.h"

#include <array>
#include <limits>
#include <ostream>

#include "tests/support/case_name.h"

namespace {

using runtime::chooseScale;
using runtime::DisplayMetrics;
using runtime::PixelRect;
using runtime::PixelSize;
using runtime::TwipMapping;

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
    EXPECT_EQ(runtime::scaleForDpi(GetParam().dpi), GetParam().scale);
}

// Densities outside 24 to 1000 dpi are settings gone wrong, not screens.
INSTANTIATE_TEST_SUITE_P(
    Densities, ScaleForDpi,
    ::testing::Values(
        DpiCase{"96 dpi is the layouts own pixels", 96, 1}, DpiCase{"120 dpi", 120, 1.25},
        DpiCase{"144 dpi", 144, 1.5}, DpiCase{"192 dpi", 192, 2}, DpiCase{"288 dpi", 288, 3},
        DpiCase{"100 dpi snaps to 1", 100, 1}, DpiCase{"110 dpi snaps to 1.25", 110, 1.25},
        DpiCase{"72 dpi", 72, 0.75}, DpiCase{"unknown 0 keeps 1", 0, 1},
        DpiCase{"the lowest density still draws", 24, 0.25},
        DpiCase{"the highest density", 1000, 10.5}, DpiCase{"below the lowest is ignored", 23.9, 1},
        DpiCase{"a tiny density is ignored", 5, 1}, DpiCase{"negative is ignored", -1, 1},
        DpiCase{"above the highest is ignored", 1000.5, 1}, DpiCase{"a billion is ignored", 1e9, 1},
        DpiCase{"the largest double is ignored", std::numeric_limits<double>::max(), 1},
        DpiCase{"infinity is ignored", std::numeric_limits<double>::infinity(), 1},
        DpiCase{"not a number is ignored", std::numeric_limits<double>::quiet_NaN(), 1}),
    testing_support::NameByDescription{});

TEST(TwipMapping, TwiceTheDensityDoublesEveryPlace) {
    const TwipMapping twice(2);
    EXPECT_EQ(twice.size(kClientWidth, kClientHeight), (PixelSize{1410, 1264}));
    // The ship: a 50-pixel ball at (328, 576) at 96 dpi.
    EXPECT_EQ(twice.rect(4920, 8640, 750, 750), (PixelRect{656, 1152, 100, 100}));
    // A bullet, 4 × 11 pixels at 96 dpi.
    EXPECT_EQ(twice.rect(5295, 8640, 60, 165).width, 8);
    EXPECT_EQ(twice.rect(5295, 8640, 60, 165).height, 22);
}

TEST(TwipMapping, OneToOneIsTheLayoutsPixels) {
    const TwipMapping one;
    EXPECT_EQ(one.size(kClientWidth, kClientHeight), (PixelSize{705, 632}));
    // The ship's steps of 200 twips fall between pixels; each edge is rounded.
    EXPECT_EQ(one.rect(5120, 8640, 750, 750), (PixelRect{341, 576, 50, 50}));
}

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
    EXPECT_EQ(half.edge(15), 1);
    EXPECT_EQ(half.edge(-15), 0);
    EXPECT_EQ(half.edge(-16), -1);
}

TEST(TwipMapping, TheEnclosingBoxHoldsTheDrawnOneAndEveryPixelItTouches) {
    for (const double scale : {0.75, 1.0, 1.25, 1.5, 2.0}) {
        const TwipMapping map(scale);
        for (float left = -300; left < 1500; left += 100) {
            const PixelRect drawn = map.rect(left, left / 2, 60, 165);
            const PixelRect outer = map.enclosing(left, left / 2, 60, 165);
            EXPECT_LE(outer.x, drawn.x) << "scale " << scale << ", left " << left;
            EXPECT_LE(outer.y, drawn.y) << "scale " << scale << ", left " << left;
            EXPECT_GE(outer.x + outer.width, drawn.x + drawn.width);
            EXPECT_GE(outer.y + outer.height, drawn.y + drawn.height);
            // Never more than the pixel each edge falls in.
            EXPECT_LE(outer.width, map.pixels(60) + 2);
        }
    }
    // On whole pixels it is the box itself.
    EXPECT_EQ(TwipMapping(2).enclosing(4920, 8640, 750, 750), (PixelRect{656, 1152, 100, 100}));
    EXPECT_EQ(TwipMapping(1).enclosing(5120, 8640, 750, 750), (PixelRect{341, 576, 51, 50}));
}

// Sprites may be written anywhere a single-precision twip reaches, and a scale may
// come from a page's pixel ratio: every pixel stays an int, far out ones held at the
// limit, where a difference of two still fits.
TEST(TwipMapping, PlacesFarOutsideTheWindowStayInAnIntsRange) {
    constexpr float kFar = std::numeric_limits<float>::max();
    constexpr int kLimit = runtime::kPixelLimit;
    for (const double scale : {0.25, 1.0, 10.5, 1e300}) {
        const TwipMapping map(scale);
        EXPECT_EQ(map.edge(kFar), kLimit) << "scale " << scale;
        EXPECT_EQ(map.edge(-kFar), -kLimit) << "scale " << scale;
        EXPECT_EQ(map.rect(-kFar, kFar, kFar, kFar), (PixelRect{-kLimit, kLimit, kLimit, 0}))
            << "scale " << scale;
        EXPECT_EQ(map.enclosing(kFar, -kFar, 750, 750), (PixelRect{kLimit, -kLimit, 0, 0}))
            << "scale " << scale;
    }
    // Within the limit nothing changes: a sprite a million pixels out is drawn there.
    EXPECT_EQ(TwipMapping(1).edge(15e6F), 1'000'000);
    EXPECT_EQ(runtime::wholePixels(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(runtime::wholePixels(-std::numeric_limits<double>::infinity()), -kLimit);
}

TEST(TwipMapping, FontsFollowTheDensity) {
    EXPECT_EQ(TwipMapping(1).dpi(), 96);
    EXPECT_EQ(TwipMapping(1.5).dpi(), 144);
    EXPECT_EQ(TwipMapping(2).dpi(), 192);
}

TEST(ChooseScale, ShrinksInQuartersUntilTheWindowFits) {
    DisplayMetrics display;
    display.usableArea = {1024, 600};
    display.frame = {1, 1, 24, 1};
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 0.75);

    display.dpi = 192;
    display.usableArea = {2560, 1560};
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 2);
    display.usableArea = {1920, 1040};
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 1.5);

    // A window that fits exactly keeps its scale.
    display.dpi = 96;
    display.frame = {};
    display.usableArea = {705, 632};
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 1);
}

// A field that fills a phone's screen, in device pixels: the side that bounds it at
// the area's own pixels, the other inside, at every size between.
TEST(FillScale, FillsTheAreaToTheDevicePixel) {
    struct Case {
        PixelSize area;
        PixelSize field;
    };
    const Case cases[] = {
        {{1164, 2300}, {1164, 1043}},                        // a phone upright, 388 CSS pixels at 3
        {{1300, 1164}, {1298, 1164}},                        // on its side, the height bounding
        {{705, 632}, {705, 632}},                            // the layout's own pixels: scale 1
        {{2048, 2000}, {2048, 1836}},                        // a tablet: larger than 2
        {{300, 300}, {300, 269}},     {{0, 0}, {705, 632}},  // unknown: scale 1
    };
    for (const Case& c : cases) {
        const TwipMapping map(runtime::fillScale(c.area, kClientWidth, kClientHeight));
        EXPECT_EQ(map.size(kClientWidth, kClientHeight), c.field)
            << c.area.width << " x " << c.area.height;
    }
    for (int width = 100; width <= 3000; width += 7) {
        for (const int height : {width / 2, width, width * 2}) {
            const PixelSize field =
                TwipMapping(runtime::fillScale({width, height}, kClientWidth, kClientHeight))
                    .size(kClientWidth, kClientHeight);
            EXPECT_TRUE((field.width == width && field.height <= height) ||
                        (field.height == height && field.width <= width))
                << width << " x " << height;
        }
    }
}

TEST(ChooseScale, AnImplausibleDensityIsTheReferenceFittedToTheScreen) {
    DisplayMetrics display;
    display.dpi = 1e300;
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 1);
    // A 320 x 240 screen: the window goes down to its smallest quarter.
    display.usableArea = {320, 240};
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 0.25);
}

TEST(ChooseScale, AnUnknownScreenKeepsTheDensity) {
    DisplayMetrics display;
    display.dpi = 144;
    EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), 1.5);
}

// Windows offers 500 % at most, where Wine's LogPixels can say 1000 dpi: a density
// above the system's largest is its largest, and the window is still fitted to the
// screen. Without a largest, as elsewhere, the plausible densities are as ever.
TEST(ChooseScale, ADensityAboveTheSystemsLargestIsItsLargest) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double dpi;
        double largestDpi;
        PixelSize usableArea;
        double scale;
    };
    const Case cases[] = {
        {1000, 480, {}, 5},          {481, 480, {}, 5},
        {480, 480, {}, 5},           {192, 480, {}, 2},
        {1e9, 480, {}, 5},           {kInfinity, 480, {}, 5},
        {kNaN, 480, {}, 1},          {0, 480, {}, 1},
        {1000, 480, {1024, 768}, 1}, {1000, 480, {3840, 2160}, 3.25},
        {1000, kInfinity, {}, 10.5}, {1e9, kInfinity, {}, 1},
    };
    for (const Case& c : cases) {
        DisplayMetrics display;
        display.dpi = c.dpi;
        display.largestDpi = c.largestDpi;
        display.usableArea = c.usableArea;
        display.frame = {8, 8, 31, 8};
        EXPECT_EQ(chooseScale(display, kClientWidth, kClientHeight), c.scale)
            << c.dpi << " dpi, at most " << c.largestDpi << ", on " << c.usableArea.width << " x "
            << c.usableArea.height;
    }
}

// A window that moves to another screen: the back end passes in the new screen's
// metrics, and the window is resized and redrawn only when they call for it.
TEST(WindowScale, FollowsTheWindowFromScreenToScreen) {
    DisplayMetrics plain;
    plain.usableArea = {1920, 1080};
    DisplayMetrics dense;
    dense.dpi = 192;
    dense.usableArea = {2880, 1800};
    DisplayMetrics small;
    small.usableArea = {1024, 600};
    small.frame = {0, 0, 20, 0};

    runtime::WindowScale window(kClientWidth, kClientHeight, plain);
    EXPECT_EQ(window.mapping().scale(), 1);
    EXPECT_EQ(window.client(), (PixelSize{705, 632}));

    struct Move {
        const DisplayMetrics* to;
        bool rescaled;
        double scale;
        PixelSize client;
    };
    const std::array moves{
        Move{&dense, true, 2, {1410, 1264}},
        Move{&dense, false, 2, {1410, 1264}},  // the same screen again: nothing to do
        Move{&plain, true, 1, {705, 632}},
        Move{&small, true, 0.75, {529, 474}},
        Move{&small, false, 0.75, {529, 474}},
        Move{&dense, true, 2, {1410, 1264}},
    };
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const Move& move = moves[k];
        EXPECT_EQ(window.rescale(*move.to), move.rescaled) << "move " << k;
        EXPECT_EQ(window.mapping().scale(), move.scale) << "move " << k;
        EXPECT_EQ(window.client(), move.client) << "move " << k;
    }
}

TEST(WindowScale, AFrameLearnedOnceShownCanShrinkTheWindow) {
    DisplayMetrics display;
    display.usableArea = {1024, 640};
    runtime::WindowScale window(kClientWidth, kClientHeight, display);
    EXPECT_EQ(window.mapping().scale(), 1);
    display.frame = {2, 2, 30, 2};
    EXPECT_TRUE(window.rescale(display));
    EXPECT_EQ(window.mapping().scale(), 0.75);
}

TEST(PictureScale, TakesTheNearestNotSmallerElseTheLargest) {
    constexpr std::array made{1, 2, 3};
    EXPECT_EQ(runtime::pictureScaleFor(1, made), 1);
    EXPECT_EQ(runtime::pictureScaleFor(0.75, made), 1);
    EXPECT_EQ(runtime::pictureScaleFor(1.25, made), 2);
    EXPECT_EQ(runtime::pictureScaleFor(2, made), 2);
    EXPECT_EQ(runtime::pictureScaleFor(2.5, made), 3);
    EXPECT_EQ(runtime::pictureScaleFor(4, made), 3);
}

TEST(PictureScale, APictureDrawnAtOneAndThreeGivesTheBytesOfTheDrawingChosen) {
    constexpr std::array<unsigned char, 1> one{1};
    constexpr std::array<unsigned char, 1> three{3};
    const runtime::PictureAsset picture{"ball", one, {runtime::LargerPicture{3, three}}};
    EXPECT_EQ(runtime::drawingFor(picture, 1), 0U);
    EXPECT_EQ(runtime::drawingFor(picture, 1.25), 1U);
    EXPECT_EQ(runtime::drawingFor(picture, 4), 1U);
    EXPECT_EQ(runtime::drawingBytes(picture, 0.75)[0], 1);
    EXPECT_EQ(runtime::drawingBytes(picture, 2)[0], 3);
    // A picture with no larger drawing is drawn from its own at every scale.
    const runtime::PictureAsset plain{"plain", one, {}};
    EXPECT_EQ(runtime::drawingFor(plain, 3), 0U);
}

}  // namespace
