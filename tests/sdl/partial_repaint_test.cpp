// The back end redraws only the areas of each frame (the core decides which:
// tests/core/frame_test.cpp). A window kept up by such partial frames shows, pixel for
// pixel, what a whole redraw of every frame would: on the game's own layout, the
// changes of play one after another.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "layout/zarnok_layout.h"
#include "runtime/core/frame.h"
#include "runtime/sdl/scene_painter.h"
#include "runtime/sdl/sdl_libraries.h"
#include "tests/support/case_name.h"
#include "tests/support/still_clock.h"

namespace {

using runtime::ControlStore;
using runtime::Frame;
using runtime::sdl::SdlPtr;
using testing_support::StillClock;

// One turn of play: what the game does to its controls between two frames.
struct PlayCase {
    const char* name;
    // Called once a turn. The steps capture nothing, so one that needs to know how far it has got
    // reads that back from the controls.
    std::function<void(ControlStore&)> step;
    int turns;
};

// The test parameter is a tuple, which googletest prints element by element; this gives it a
// readable form for the play, whose std::function has none.
std::ostream& operator<<(std::ostream& out, const PlayCase& c) {
    return out << c.name;
}

// Moves all 42 enemies by the same distance, in the layout's units; a positive one goes down, a
// negative one up.
void stepFormation(ControlStore& s, double by) {
    for (int k = 0; k < 42; ++k) {
        runtime::ControlRef enemy = s.array("shpthem")(k);
        enemy.SetTop(enemy.Top() + by);
    }
}

// Every test gets a fresh fixture and so a fresh store: a play starts from the layout as designed,
// not from where the play before it ended.
const PlayCase kPlay[] = {
    {"the ship sweeps right, then off its limit",
     [](ControlStore& s) { s.control("picYou").SetLeft(s.control("picYou").Left() + 200); }, 30},
    {"a bullet flies up and out of the top",
     [](ControlStore& s) {
         // The first turn that finds the bullet hidden places it, and later turns lift it by 200.
         // If it starts hidden, the 49 moves after the first turn end at 8640 - 49 * 200 = -1160,
         // so the play also covers the frames in which it crosses the top edge and is gone.
         runtime::ControlRef bullet = s.array("shpbullet")(0);
         if (bullet.Visible() == runtime::False) {
             bullet.SetVisible(runtime::True);
             bullet.SetLeft(5295);
             bullet.SetTop(8640);
         } else {
             bullet.SetTop(bullet.Top() - 200);
         }
     },
     50},
    {"three bullets and the ship at once",
     [](ControlStore& s) {
         // The bullets stand in columns at 1000, 4000 and 7000 and climb by 200, 300 and 400 a
         // turn, so that several separate places, moving at different speeds, change in one frame.
         for (int b = 0; b < 3; ++b) {
             runtime::ControlRef bullet = s.array("shpbullet")(b);
             bullet.SetVisible(runtime::True);
             bullet.SetLeft(1000.0 + 3000.0 * b);
             bullet.SetTop(bullet.Top() - 200.0 - 100.0 * b);
         }
         s.control("picYou").SetLeft(s.control("picYou").Left() - 200);
     },
     12},
    {"the formation steps down", [](ControlStore& s) { stepFormation(s, 100); }, 8},
    {"hits: an enemy and the bullet go, the score grows",
     [](ControlStore& s) {
         // The score doubles as the turn counter, so the label's caption must be a number from the
         // start: std::stoi throws on anything else. Counting from 0, the enemies hit are 0, 5, 10
         // and so on, wrapping at 42 (turn 10 hits 45 % 42 = 3), and no enemy is hit twice in 12
         // turns. The same turns take the score from one digit to two.
         const int hit = std::stoi(s.control("lblScore").Caption());
         s.array("shpthem")((hit * 5) % 42).SetVisible(runtime::False);
         s.array("shpbullet")(hit % 3).SetVisible(runtime::False);
         s.control("lblScore").SetCaption(std::to_string(hit + 1));
     },
     12},
    {"the wave comes back in another colour",
     [](ControlStore& s) {
         // The second turn sets the same picture and visibility again, so there only the move
         // upwards is new.
         const runtime::Picture teal = s.array("piclevel")(1).GetPicture();
         for (int k = 0; k < 42; ++k) {
             s.array("shpthem")(k).SetPicture(teal);
             s.array("shpthem")(k).SetVisible(runtime::True);
         }
         stepFormation(s, -500);
     },
     2},
};

// At every scale: at 1.25 and 1.5 times edges fall between pixels, at 2 the balls are
// pictures of their own, and the text is laid out again for each.
class PartialFrames : public ::testing::TestWithParam<std::tuple<PlayCase, double>> {
  protected:
    const PlayCase& play() const { return std::get<0>(GetParam()); }

    // A window held in memory. The software renderer draws straight into the surface, so its
    // pixels can be compared without being read back.
    struct Target {
        Target(const runtime::FormLayout& layout, const runtime::TwipMapping& mapping,
               runtime::PixelSize size)
            : surface(SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32,
                                                     SDL_PIXELFORMAT_ARGB8888)),
              renderer(SDL_CreateSoftwareRenderer(surface.get())),
              painter(renderer.get(), layout, mapping) {}
        // The order of these three matters: the renderer draws on the surface and the painter on
        // the renderer, so they are built in this order and destroyed in reverse.
        SdlPtr<SDL_Surface> surface;
        SdlPtr<SDL_Renderer> renderer;
        runtime::sdl::ScenePainter painter;
    };

    // The first pixel, in reading order, where the two windows differ, if one does.
    static std::optional<SDL_Point> firstDifference(const SDL_Surface& a, const SDL_Surface& b) {
        for (int y = 0; y < a.h; ++y) {
            // Rows are stepped by the pitch, as SDL may pad a row beyond its width * 4 bytes. The
            // bounds come from the first surface alone, so both must have the same size.
            const auto* rowA = static_cast<const unsigned char*>(a.pixels) + y * a.pitch;
            const auto* rowB = static_cast<const unsigned char*>(b.pixels) + y * b.pitch;
            for (int x = 0; x < a.w; ++x) {
                if (std::memcmp(rowA + x * 4, rowB + x * 4, 4) != 0) {
                    return SDL_Point{x, y};
                }
            }
        }
        return std::nullopt;
    }

    // Declared ahead of the targets, so the libraries are set up before either painter exists and
    // go only after both are gone.
    runtime::sdl::ImageLibrary images;
    runtime::sdl::FontLibrary fonts;
    runtime::FormLayout layout = layout::zarnokLayout();
    StillClock clock;
    ControlStore store{layout, clock};
    runtime::TwipMapping mapping{std::get<1>(GetParam())};
    runtime::PixelSize size = mapping.size(layout.clientWidth, layout.clientHeight);
    runtime::FrameMaker frames{layout};
    // The next frame, made as the loop makes it.
    const Frame& nextFrame() {
        const Frame& frame = frames.next(store, mapping, false);
        store.clearSceneChanged();
        return frame;
    }
    // The two targets are built alike; they differ only in which paint call the test makes on
    // them.
    Target whole{layout, mapping, size};
    Target partial{layout, mapping, size};
};

// Both windows start from a whole painting, for the partial one needs a complete picture to build
// on. After that it is never painted whole again, so a pixel left stale stays there to be found.
// Comparing after each turn names the first turn that went wrong.
TEST_P(PartialFrames, ShowWhatWholeFramesShow) {
    const Frame& first = nextFrame();
    whole.painter.paintWhole(first);
    partial.painter.paintWhole(first);
    for (int turn = 1; turn <= play().turns; ++turn) {
        play().step(store);
        const Frame& frame = nextFrame();
        whole.painter.paintWhole(frame);
        // SDL may queue drawing commands, and the comparison reads the surface directly, so both
        // renderers have to be flushed first.
        SDL_RenderFlush(whole.renderer.get());
        partial.painter.paintAreas(frame);
        SDL_RenderFlush(partial.renderer.get());
        const auto differs = firstDifference(*whole.surface, *partial.surface);
        // The message is evaluated only when the assertion fails, which is when there is a point
        // to dereference.
        ASSERT_FALSE(differs) << "turn " << turn << ": pixel (" << differs->x << ", " << differs->y
                              << ") differs, " << frame.areas.size() << " areas drawn";
    }
}

// Each play runs at each scale: 6 plays times 5 scales make 30 tests.
INSTANTIATE_TEST_SUITE_P(
    Play, PartialFrames,
    ::testing::Combine(::testing::ValuesIn(kPlay), ::testing::Values(1.0, 0.75, 1.25, 1.5, 2.0)),
    [](const ::testing::TestParamInfo<std::tuple<PlayCase, double>>& param) {
        // The scale goes into the name as a whole percentage, since test names allow no dot and
        // must be unique: 1.25 gives _at125. The cast cuts off rather than rounds; the scales used
        // here are exact in binary, but one like 1.15 would come out as 114.
        return testing_support::caseName(std::get<0>(param.param).name) + "_at" +
               std::to_string(static_cast<int>(std::get<1>(param.param) * 100));
    });

}  // namespace
