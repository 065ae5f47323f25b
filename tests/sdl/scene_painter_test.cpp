/*
 * Paints a small made-up layout into a surface in memory and checks single pixels or counts of
 * them. The layout is in twips, 15 to a pixel, so the coordinates in the tests are the layout's
 * numbers divided by 15. The first paint() of a test builds the store, the painter and the frame
 * maker, and later ones reuse them. A test therefore paints, changes a control through the store,
 * and paints again to see the effect; touching a control before the first paint() would use an
 * empty optional.
 */
#include "runtime/sdl/scene_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "assets/embedded.h"
#include "runtime/core/frame.h"
#include "runtime/sdl/sdl_libraries.h"
#include "tests/support/case_name.h"
#include "tests/support/still_clock.h"

namespace {

using runtime::Colour;
using runtime::ControlDesign;
using runtime::ControlKind;
using runtime::sdl::SdlPtr;
using testing_support::StillClock;

// The colours are far enough apart for the checks to tell them: the background is neither bright
// enough to count as text nor even enough to pass as grey.
constexpr Colour kBackground{0, 0, 64};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kBlue{0, 0, 255};
constexpr Colour kGreen{0, 255, 0};

ControlDesign shape(const char* name, float left, float top, float width, float height, Colour fill,
                    Colour border, bool visible = true) {
    ControlDesign c;
    c.kind = ControlKind::Shape;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.fill = fill;
    c.border = border;
    c.visible = visible;
    return c;
}

// The box is 750 twips, 50 pixels, square. The picture is referred to by name, which must match an
// entry in the layout's picture list.
ControlDesign image(const char* name, float left, float top) {
    ControlDesign c;
    c.kind = ControlKind::Image;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = 750;
    c.height = 750;
    c.picture = "grey ball";
    return c;
}

// White, so that whitePixels() can find the text. 18 points are 18 * 20 = 360 twips, or 24 pixels.
ControlDesign label(const char* name, float left, float top, float width, float height,
                    const char* caption) {
    ControlDesign c;
    c.kind = ControlKind::Label;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = caption;
    c.foreground = kWhite;
    c.font = {"MS Sans Serif", 18, 400, false, false, false};
    return c;
}

// A timer has nothing to show, but this one gets a box of 400 x 400 pixels, so that drawing it by
// mistake would change pixels the tests look at.
ControlDesign timer() {
    ControlDesign c;
    c.kind = ControlKind::Timer;
    c.name = "tmr";
    c.left = 0;
    c.top = 0;
    c.width = 6000;
    c.height = 6000;
    c.interval = 100;
    c.enabled = true;
    return c;
}

// A frame the size of the game's window, drawn in memory by the painter.
class ScenePainterTest : public ::testing::Test {
  protected:
    ScenePainterTest() {
        layout.name = "test";
        layout.clientWidth = 705 * 15;
        layout.clientHeight = 632 * 15;
        layout.background = kBackground;
        layout.pictures = {{"grey ball", assets::grey_ball()}};
        // The order of the list is the drawing order. "under" covers columns 200 to 219 and "over"
        // 210 to 229, so they share ten columns in which the later one must win. "hidden" would
        // cover 300 to 319.
        layout.controls = {
            timer(),
            image("ball", 150, 300),                            // pixels 10, 20
            image("roundedBall", 173, 1073),                    // 11.53, 71.53 -> 12, 72
            shape("bullet", 1500, 1500, 60, 165, kRed, kBlue),  // 100, 100, 4 x 11
            shape("under", 3000, 1500, 300, 300, kRed, kRed),
            shape("over", 3150, 1500, 300, 300, kGreen, kGreen),
            shape("hidden", 4500, 1500, 300, 300, kRed, kRed, false),
            label("score", 120, 8760, 1215, 495, "0"),
            label("narrow", 6000, 6000, 450, 360, "WWWWWWWW WWWWWWWW WWWWWWWW"),
        };
    }

    void paint() {
        // Built once and kept, so that changes a test makes to the controls, and whatever the
        // painter holds, carry over to its next paint().
        if (!store) {
            store.emplace(layout, clock);
            painter.emplace(renderer.get(), layout);
            frames.emplace(layout);
        }
        painter->paintWhole(frames->next(*store, runtime::TwipMapping(), true));
        store->clearSceneChanged();
        // The tests read the surface's memory, so commands still queued in the renderer have to be
        // carried out first.
        SDL_RenderFlush(renderer.get());
    }

    // There is no bounds check: x must lie in 0 to 704 and y in 0 to 631. The four bytes are
    // copied out rather than read through a cast pointer, and the surface's own format then splits
    // them into channels, dropping alpha.
    Colour pixel(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        Uint32 value = 0;
        std::memcpy(&value, row + x * 4, sizeof value);
        Colour c;
        SDL_GetRGB(value, surface->format, &c.red, &c.green, &c.blue);
        return c;
    }

    // Pixels of the text colour in the rectangle [x0, x1) x [y0, y1).
    int whitePixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Colour c = pixel(x, y);
                // Edge pixels blended with the background may fall below the limit and are not
                // counted, so the tests compare these counts with loose minimums or with zero, not
                // with an exact amount of ink.
                n += c.red > 200 && c.green > 200 && c.blue > 200 ? 1 : 0;
            }
        }
        return n;
    }

    runtime::ControlRef control(const char* name) { return store->control(name); }

    runtime::sdl::ImageLibrary images;
    runtime::sdl::FontLibrary fonts;
    // 705 x 632 is the layout's client area at 15 twips to a pixel; the two must be changed
    // together.
    SdlPtr<SDL_Surface> surface{
        SDL_CreateRGBSurfaceWithFormat(0, 705, 632, 32, SDL_PIXELFORMAT_ARGB8888)};
    SdlPtr<SDL_Renderer> renderer{SDL_CreateSoftwareRenderer(surface.get())};
    runtime::FormLayout layout;
    StillClock clock;
    // Empty until the first paint(). Being declared last they are destroyed first, while the
    // renderer and the layout they were built from still exist.
    std::optional<runtime::ControlStore> store;
    std::optional<runtime::sdl::ScenePainter> painter;
    std::optional<runtime::FrameMaker> frames;
};

// Grey here means channels less than 30 apart and none at 60 or below. The background (0, 0, 64)
// fails on both counts and black on the second, while a plain white would pass.
bool greyish(Colour c) {
    const int hi = std::max({c.red, c.green, c.blue});
    const int lo = std::min({c.red, c.green, c.blue});
    return hi - lo < 30 && lo > 60;
}

TEST_F(ScenePainterTest, ClearsToTheFormsBackground) {
    paint();
    EXPECT_EQ(pixel(0, 0), kBackground);
    EXPECT_EQ(pixel(704, 631), kBackground);
}

TEST_F(ScenePainterTest, TimersAreNeverDrawn) {
    // The timer's box covers the top-left corner; nothing but the background is there.
    paint();
    EXPECT_EQ(pixel(2, 2), kBackground);
    EXPECT_EQ(pixel(300, 300), kBackground);
}

// The box spans columns 10 to 59 and rows 20 to 69. Its centre is (35, 45), and columns 9 and 60
// are the first ones outside it.
TEST_F(ScenePainterTest, DrawsAnImagesPictureInItsBox) {
    paint();
    EXPECT_TRUE(greyish(pixel(10 + 25, 20 + 25)));
    // The ball's picture has black corners, so the box shows where the square is.
    EXPECT_NE(pixel(9, 45), pixel(10 + 25, 20 + 25));
    EXPECT_EQ(pixel(9, 45), kBackground);
    EXPECT_EQ(pixel(60, 45), kBackground);
}

TEST_F(ScenePainterTest, ImagePlacesAreRoundedToWholePixels) {
    paint();
    // The second ball is the first one moved by whole pixels, 2 right and 52 down.
    for (int dy = 0; dy < 50; ++dy) {
        for (int dx = 0; dx < 50; ++dx) {
            ASSERT_EQ(pixel(12 + dx, 72 + dy), pixel(10 + dx, 20 + dy)) << dx << "," << dy;
        }
    }
    // Row 97 is the ball's middle, 72 + 25. Had 11.53 been cut down to 11, the ball would reach
    // this column.
    EXPECT_EQ(pixel(11, 97), kBackground);
}

// 40 pixels to the right puts the centre at 35 + 40 = 75. The old centre must be background again,
// which shows that nothing of the previous painting remains.
TEST_F(ScenePainterTest, MovingAnImageMovesItsPicture) {
    paint();
    store->control("ball").SetLeft(150 + 15 * 40);
    paint();
    EXPECT_EQ(pixel(35, 45), kBackground);
    EXPECT_TRUE(greyish(pixel(75, 45)));
}

// A border one pixel wide on a 4 x 11 box leaves 2 x 9 inside: columns 101 and 102, rows 101 to
// 109.
TEST_F(ScenePainterTest, AShapeIsFilledInsideItsBorder) {
    paint();
    EXPECT_EQ(pixel(100, 100), kBlue);  // top-left corner of the border
    EXPECT_EQ(pixel(103, 110), kBlue);  // bottom-right corner
    EXPECT_EQ(pixel(101, 105), kRed);   // inside
    EXPECT_EQ(pixel(102, 109), kRed);
    EXPECT_EQ(pixel(104, 105), kBackground);  // 4 pixels wide
    EXPECT_EQ(pixel(101, 111), kBackground);  // 11 high
    EXPECT_EQ(pixel(99, 105), kBackground);
}

TEST_F(ScenePainterTest, LaterControlsAreDrawnOverEarlierOnes) {
    paint();
    EXPECT_EQ(pixel(205, 105), kRed);    // only under
    EXPECT_EQ(pixel(215, 105), kGreen);  // both: over wins
    EXPECT_EQ(pixel(225, 105), kGreen);  // only over
}

TEST_F(ScenePainterTest, HiddenControlsAreNotDrawnUntilShown) {
    paint();
    EXPECT_EQ(pixel(310, 110), kBackground);
    store->control("hidden").SetVisible(runtime::True);
    paint();
    EXPECT_EQ(pixel(310, 110), kRed);
}

TEST_F(ScenePainterTest, ALabelsCaptionSitsAtTheTopLeftOfItsBox) {
    paint();
    // Box 8,584 .. 89,617: a "0" of 24-pixel type lies within its first 30 pixels.
    EXPECT_GT(whitePixels(8, 584, 38, 617), 20);
    // The right part of the box stays empty, so the caption starts at the left and is not centred;
    // the three checks after it find no text spilling above, below or to the left.
    EXPECT_EQ(whitePixels(38, 584, 89, 617), 0);
    EXPECT_EQ(whitePixels(0, 560, 200, 584), 0);
    EXPECT_EQ(whitePixels(0, 617, 200, 632), 0);
    EXPECT_EQ(whitePixels(0, 584, 8, 617), 0);
}

TEST_F(ScenePainterTest, ALabelsTextIsClippedToItsBox) {
    paint();
    // Box 400,400 .. 430,424, with far more text than fits.
    EXPECT_GT(whitePixels(400, 400, 430, 424), 30);
    // The two areas take in everything right of the box and everything below it, where the text
    // would go on if it were not clipped.
    EXPECT_EQ(whitePixels(430, 390, 705, 632), 0);
    EXPECT_EQ(whitePixels(390, 424, 705, 632), 0);
}

TEST_F(ScenePainterTest, ANewCaptionReplacesTheOldOne) {
    paint();
    const int withZero = whitePixels(8, 584, 89, 617);
    // An empty caption comes in between to show that the old text is wiped and not just drawn
    // over. The last check looks from column 50 on, beyond where a single "0" reaches, so the new
    // text is really longer.
    control("score").SetCaption("");
    paint();
    EXPECT_EQ(whitePixels(8, 584, 89, 617), 0);
    control("score").SetCaption("1000");
    paint();
    EXPECT_GT(whitePixels(8, 584, 89, 617), withZero);
    EXPECT_GT(whitePixels(50, 584, 89, 617), 0);
}

}  // namespace
