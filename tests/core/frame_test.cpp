// The frame the core makes of what the store changed, at every scale a window may be
// drawn at: which areas of the window to redraw, in device pixels, and what to draw
// there, in stacking order. At 0.75, 1.25 and 1.5 times edges fall between pixels.
#include "runtime/core/frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "layout/zarnok_layout.h"
#include "runtime/sim/simulation.h"
#include "tests/core/timer_form.h"
#include "tests/support/case_name.h"
#include "tests/support/still_clock.h"

namespace {

using runtime::ControlStore;
using runtime::DrawOp;
using runtime::Frame;
using runtime::PixelRect;
using runtime::PixelSize;
using runtime::TwipMapping;
using testing_support::StillClock;

long area(const PixelRect& r) {
    return static_cast<long>(r.width) * r.height;
}

long areaOf(const Frame& frame) {
    long total = 0;
    for (const runtime::FrameArea& a : frame.areas) {
        total += area(a.rect);
    }
    return total;
}

bool inside(const PixelRect& box, const PixelRect& r) {
    return r.x <= box.x && r.y <= box.y && box.x + box.width <= r.x + r.width &&
           box.y + box.height <= r.y + r.height;
}

bool covers(const Frame& frame, const PixelRect& box) {
    return std::any_of(frame.areas.begin(), frame.areas.end(),
                       [&](const runtime::FrameArea& a) { return inside(box, a.rect); });
}

bool wholeWindow(const Frame& frame, PixelSize window) {
    return frame.whole && frame.areas.size() == 1 &&
           frame.areas[0].rect == PixelRect{0, 0, window.width, window.height};
}

// The game's scene in memory, its frames made as the loop makes them: the store's
// record of what changed cleared once each is presented.
class FrameTest : public ::testing::TestWithParam<double> {
  protected:
    runtime::ControlRef control(const char* name) { return store.control(name); }
    runtime::ControlRef element(const char* name, int index) { return store.array(name)(index); }
    std::size_t slotOf(const char* name, int index = -1) const {
        return *store.find(name) + static_cast<std::size_t>(index < 0 ? 0 : index);
    }
    PixelRect box(const char* name, int index = -1) const {
        return runtime::pixelBox(store.all()[slotOf(name, index)], mapping);
    }
    // Every pixel a box of twips touches at the scale.
    PixelRect touched(float left, float top, float width, float height) const {
        return mapping.enclosing(left, top, width, height);
    }
    const Frame& nextFrame(bool wholeDue = false) { return nextFrameAt(mapping, wholeDue); }
    const Frame& nextFrameAt(const TwipMapping& at, bool wholeDue = false) {
        const Frame& frame = frames.next(store, at, wholeDue);
        store.clearSceneChanged();
        return frame;
    }

    runtime::FormLayout layout = layout::zarnokLayout();
    StillClock clock;
    ControlStore store{layout, clock};
    TwipMapping mapping{GetParam()};
    PixelSize window = mapping.size(layout.clientWidth, layout.clientHeight);
    runtime::FrameMaker frames{layout};
};

TEST_P(FrameTest, TheFirstFrameAndOneAfterTheWindowWasLostCoverItWhole) {
    EXPECT_TRUE(wholeWindow(nextFrame(), window));
    EXPECT_TRUE(nextFrame().empty());
    EXPECT_TRUE(wholeWindow(nextFrame(true), window));
}

TEST_P(FrameTest, NothingChangedIsNothingToDraw) {
    nextFrame();
    // A hidden bullet moving, and timers, show nothing.
    element("shpbullet", 1).SetTop(4000);
    element("tmrbullet", 1).SetEnabled(runtime::True);
    EXPECT_TRUE(nextFrame().empty());
}

TEST_P(FrameTest, AMovedSpriteIsRedrawnWhereItWasAndWhereItIs) {
    nextFrame();
    const PixelRect before = box("picYou");
    control("picYou").SetLeft(control("picYou").Left() + 200);
    const PixelRect after = box("picYou");
    const Frame& frame = nextFrame();
    ASSERT_EQ(frame.areas.size(), 1U);
    EXPECT_FALSE(frame.whole);
    EXPECT_TRUE(covers(frame, before));
    EXPECT_TRUE(covers(frame, after));
    EXPECT_EQ(frame.areas[0].rect.y, before.y);
    EXPECT_EQ(frame.areas[0].rect.height, before.height);
    // No more than the pixels it touched: 64 × 50 at 1.
    EXPECT_LE(areaOf(frame), area(touched(4920, 8640, 950, 750)));
    // The area is drawn with the ship, and with nothing that does not reach into it.
    const std::vector<std::size_t>& ops = frame.areas[0].ops;
    ASSERT_EQ(ops.size(), 1U);
    EXPECT_EQ(frame.ops[ops[0]].slot, slotOf("picYou"));
    EXPECT_EQ(frame.ops[ops[0]].box, after);
}

TEST_P(FrameTest, AHiddenSpriteIsRedrawnWhereItWas) {
    nextFrame();
    const PixelRect was = box("shpthem", 5);
    element("shpthem", 5).SetVisible(runtime::False);
    const Frame& frame = nextFrame();
    EXPECT_TRUE(covers(frame, was));
    EXPECT_EQ(areaOf(frame), area(touched(4920, 120, 750, 750)));
    ASSERT_EQ(frame.areas.size(), 1U);
    EXPECT_TRUE(frame.areas[0].ops.empty());
}

TEST_P(FrameTest, ChangesFarApartStayApart) {
    nextFrame();
    element("shpthem", 0).SetVisible(runtime::False);
    element("shpthem", 41).SetVisible(runtime::False);
    const Frame& frame = nextFrame();
    EXPECT_EQ(frame.areas.size(), 2U);
    EXPECT_EQ(areaOf(frame),
              area(touched(120, 120, 750, 750)) + area(touched(9240, 2640, 750, 750)));
}

TEST_P(FrameTest, AStepOfTheFormationIsARowAtATime) {
    nextFrame();
    for (int k = 0; k < 42; ++k) {
        element("shpthem", k).SetTop(element("shpthem", k).Top() + 100);
    }
    const Frame& frame = nextFrame();
    EXPECT_EQ(frame.areas.size(), 4U);
    for (int k = 0; k < 42; ++k) {
        EXPECT_TRUE(covers(frame, box("shpthem", k))) << "enemy " << k;
    }
}

TEST_P(FrameTest, PastHalfTheWindowItIsRedrawnWhole) {
    nextFrame();
    for (int k = 0; k < 42; ++k) {
        element("shpthem", k).SetTop(element("shpthem", k).Top() + 3000);
    }
    EXPECT_TRUE(wholeWindow(nextFrame(), window));
}

TEST_P(FrameTest, AreasStayInsideTheWindow) {
    nextFrame();
    element("shpbullet", 0).SetVisible(runtime::True);
    element("shpbullet", 0).SetTop(-100);
    control("picYou").SetLeft(10400);
    for (const runtime::FrameArea& a : nextFrame().areas) {
        EXPECT_GE(a.rect.x, 0);
        EXPECT_GE(a.rect.y, 0);
        EXPECT_LE(a.rect.x + a.rect.width, window.width);
        EXPECT_LE(a.rect.y + a.rect.height, window.height);
    }
}

TEST_P(FrameTest, AfterARescaleTheWholeNewWindowIsRedrawn) {
    nextFrame();
    const TwipMapping larger(GetParam() + 0.5);
    const PixelSize resized = larger.size(layout.clientWidth, layout.clientHeight);
    EXPECT_TRUE(wholeWindow(nextFrameAt(larger), resized));
    // And from then on the boxes are the new scale's.
    control("picYou").SetLeft(control("picYou").Left() + 200);
    const Frame& frame = nextFrameAt(larger);
    EXPECT_TRUE(covers(frame, runtime::pixelBox(store.all()[slotOf("picYou")], larger)));
}

// Under a box the loop makes no frame, yet the window may be drawn at a new scale.
TEST_P(FrameTest, AFrameDrawnAgainAtAnotherScaleIsTheSceneAtThatScale) {
    control("picYou").SetLeft(5120);
    const Frame last = nextFrame();
    const TwipMapping larger(GetParam() + 0.5);
    const Frame scaled = runtime::frameAtScale(last, larger);
    EXPECT_TRUE(wholeWindow(scaled, larger.size(layout.clientWidth, layout.clientHeight)));
    ASSERT_EQ(scaled.ops.size(), last.ops.size());
    EXPECT_EQ(scaled.areas[0].ops.size(), scaled.ops.size());
    for (const DrawOp& op : scaled.ops) {
        EXPECT_EQ(op.box, runtime::pixelBox(store.all()[op.slot], larger));
    }
}

// Every control the window shows, each as it is drawn: its box at the scale, and its
// picture, colours or caption; the pictures first, then the shapes, then the label.
TEST_P(FrameTest, OperationsAreTheShownControlsInStackingOrder) {
    element("shpbullet", 2).SetVisible(runtime::True);
    control("lblScore").SetCaption("12");
    const Frame& frame = nextFrame();
    std::vector<std::size_t> bottomToTop;
    for (int k = 0; k < 42; ++k) {
        bottomToTop.push_back(slotOf("shpthem", k));
    }
    bottomToTop.push_back(slotOf("picYou"));
    bottomToTop.push_back(slotOf("shpbullet", 2));
    bottomToTop.push_back(slotOf("lblScore"));
    std::vector<std::size_t> drawn;
    for (const DrawOp& op : frame.ops) {
        drawn.push_back(op.slot);
    }
    EXPECT_EQ(drawn, bottomToTop);
    ASSERT_EQ(frame.areas.size(), 1U);
    EXPECT_EQ(frame.areas[0].ops.size(), frame.ops.size());
    EXPECT_TRUE(std::is_sorted(frame.areas[0].ops.begin(), frame.areas[0].ops.end()));
    EXPECT_EQ(frame.background, layout.background);
    for (const DrawOp& op : frame.ops) {
        const runtime::Control& c = store.all()[op.slot];
        EXPECT_EQ(op.box, runtime::pixelBox(c, mapping)) << c.name;
        switch (op.kind) {
            case DrawOp::Kind::Picture:
                EXPECT_EQ(c.kind, runtime::ControlKind::Image);
                EXPECT_EQ(op.picture, c.picture.id);
                break;
            case DrawOp::Kind::Shape:
                EXPECT_EQ(c.name, "shpbullet");
                EXPECT_EQ(op.fill, c.fill);
                EXPECT_EQ(op.border, c.border);
                break;
            case DrawOp::Kind::Label:
                EXPECT_EQ(op.caption, "12");
                EXPECT_EQ(op.foreground, c.foreground);
                ASSERT_NE(op.font, nullptr);
                EXPECT_EQ(op.font->points, 18);
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, FrameTest, ::testing::Values(0.75, 1.0, 1.25, 1.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& param) {
                             return "at" + std::to_string(static_cast<int>(param.param * 100));
                         });

// The loop asks the back end for its scale at each frame, and the display's exposure
// reaches the frame through the core: the back end invalidates nothing of its own.
TEST(FramesOfTheLoop, AnExposedWindowAndANewScaleAreDrawnWhole) {
    const runtime::FormLayout layout = layout::zarnokLayout();
    runtime::Simulation sim(layout);
    sim.start();
    const PixelSize atOne = TwipMapping().size(layout.clientWidth, layout.clientHeight);
    EXPECT_TRUE(wholeWindow(sim.backend().lastFrame(), atOne));

    sim.controls().control("picYou").SetLeft(5120);
    sim.advance(100);
    EXPECT_FALSE(sim.backend().lastFrame().whole);

    sim.input(runtime::InputEvent{runtime::InputEvent::Type::Exposed});
    sim.advance(100);
    EXPECT_TRUE(wholeWindow(sim.backend().lastFrame(), atOne));

    const TwipMapping twice(2);
    sim.backend().drawAt(twice);
    sim.controls().control("picYou").SetLeft(5320);
    sim.advance(100);
    EXPECT_TRUE(wholeWindow(sim.backend().lastFrame(),
                            twice.size(layout.clientWidth, layout.clientHeight)));
    EXPECT_EQ(sim.backend().lastFrame().mapping, twice);
}

// When the loop presents a frame: only after a change that shows, at most once a
// refresh, and with what changed since the frame before.
class FramePacingTest : public core_tests::TimerFormTest {};

TEST_F(FramePacingTest, FramesComeOnlyAfterAVisibleChangeAndAtMostOncePerRefresh) {
    sim.start();
    const long first = sim.framesPresented();
    EXPECT_EQ(first, 1);
    timer("tmrB").SetEnabled(runtime::True);
    sim.advance(1000);  // ticks that change nothing shown
    EXPECT_EQ(sim.framesPresented(), first);

    auto shown = sim.controls().array("shpbox")(0);
    auto hidden = sim.controls().array("shpbox")(1);
    hidden.SetTop(500);  // moving a hidden sprite shows nothing new
    shown.SetTop(shown.Top());
    sim.advance(100);
    EXPECT_EQ(sim.framesPresented(), first);

    // A change at every tick of a 30 ms timer: still no more than one per 16.7 ms.
    onTick = [&](const char*) { shown.SetLeft(shown.Left() + 15); };
    sim.advance(3000);
    const long frames = sim.framesPresented() - first;
    EXPECT_EQ(frames, 100);
    onTick = [&](const char*) {
        for (int k = 0; k < 5; ++k) {
            shown.SetLeft(shown.Left() + 15);
        }
    };
    timer("tmrA").SetEnabled(runtime::True);
    timer("tmrB").SetInterval(1);
    const long before = sim.framesPresented();
    sim.advance(1000);
    EXPECT_LE(sim.framesPresented() - before, 61);
    EXPECT_GE(sim.framesPresented() - before, 59);
}

// A back end that redraws only what changed learns it from the frame: each control
// written since the frame before, once, in the form's order, with how it looked then.
TEST_F(FramePacingTest, EachFrameIsHandedWhatChangedSinceTheOneBefore) {
    sim.start();
    auto shown = sim.controls().array("shpbox")(0);
    auto hidden = sim.controls().array("shpbox")(1);
    hidden.SetVisible(runtime::True);
    shown.SetTop(100);
    shown.SetTop(200);
    timer("tmrA").SetVisible(runtime::True);  // a timer is never drawn
    sim.advance(100);
    ASSERT_EQ(sim.framesPresented(), 2);
    const runtime::SceneChanges& changes = sim.lastChanges();
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[0].slot, *sim.controls().find("shpbox"));
    EXPECT_TRUE(changes[0].before.drawn);
    EXPECT_EQ(changes[0].before.top, 0);
    EXPECT_EQ(changes[1].slot, changes[0].slot + 1);
    EXPECT_FALSE(changes[1].before.drawn);

    shown.SetLeft(shown.Left() + 15);
    sim.advance(100);
    ASSERT_EQ(sim.framesPresented(), 3);
    ASSERT_EQ(sim.lastChanges().size(), 1U);
    EXPECT_EQ(sim.lastChanges()[0].before.top, 200);
    EXPECT_EQ(sim.lastChanges()[0].before.left, 0);
}

// Sprites that overlap in play, and which of them the player sees. One of them moves
// into the other, or changes where it stands on it, so that the frame redraws only
// part of the window: the one left standing is drawn again there, in its place in the
// order.
struct OverlapCase {
    const char* what;
    const char* under;
    int underIndex;
    const char* over;
    int overIndex;
    void (*standing)(ControlStore& scene);  // before the frame from which the change is made
    void (*meet)(ControlStore& scene);
};

std::ostream& operator<<(std::ostream& out, const OverlapCase& c) {
    return out << c.what;
}

void nothing(ControlStore&) {}

void shipAtTheLeftWall(ControlStore& scene) {
    scene.control("picYou").SetLeft(120);
}

// As the fire key does it.
void launchFromTheShip(ControlStore& scene) {
    const runtime::ControlRef ship = scene.control("picYou");
    runtime::ControlRef bullet = scene.array("shpbullet")(0);
    bullet.SetVisible(runtime::True);
    bullet.SetTop(ship.Top());
    bullet.SetLeft(static_cast<double>(ship.Width()) / 2 + ship.Left());
}

const OverlapCase kOverlaps[] = {
    {"the ship stands over an enemy that reaches it", "shpthem", 26, "picYou", -1, nothing,
     [](ControlStore& scene) { scene.array("shpthem")(26).SetTop(8300); }},
    {"the ship moving onto an enemy stays over it", "shpthem", 27, "picYou", -1,
     [](ControlStore& scene) { scene.array("shpthem")(27).SetTop(8300); },
     [](ControlStore& scene) { scene.control("picYou").SetLeft(5520); }},
    {"a bullet just launched shows over the ship's top edge", "picYou", -1, "shpbullet", 0, nothing,
     launchFromTheShip},
    {"a bullet crossing an enemy shows over it", "shpthem", 41, "shpbullet", 1, nothing,
     [](ControlStore& scene) {
         runtime::ControlRef bullet = scene.array("shpbullet")(1);
         bullet.SetVisible(runtime::True);
         bullet.SetLeft(9600);
         bullet.SetTop(2900);
     }},
    {"the score stays readable under the ship at the left wall", "picYou", -1, "lblScore", -1,
     nothing, shipAtTheLeftWall},
    {"a new score shows over the ship standing on it", "picYou", -1, "lblScore", -1,
     shipAtTheLeftWall, [](ControlStore& scene) { scene.control("lblScore").SetCaption("7"); }},
    {"the score stays readable under an enemy low in the field", "shpthem", 21, "lblScore", -1,
     nothing, [](ControlStore& scene) { scene.array("shpthem")(21).SetTop(8500); }},
    {"the score stays readable under a bullet launched at the left wall", "shpbullet", 0,
     "lblScore", -1, shipAtTheLeftWall, launchFromTheShip},
};

class StackingOrder : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(StackingOrder, TheUpperIsDrawnOverTheLowerWhereTheyMeet) {
    const OverlapCase& overlap = GetParam();
    const runtime::FormLayout layout = layout::zarnokLayout();
    for (const double scale : {0.75, 1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(testing::Message() << "at " << scale);
        StillClock clock;
        ControlStore store{layout, clock};
        const TwipMapping mapping{scale};
        runtime::FrameMaker frames{layout};
        const auto slot = [&](const char* name, int index) {
            return *store.find(name) + static_cast<std::size_t>(index < 0 ? 0 : index);
        };
        const std::size_t under = slot(overlap.under, overlap.underIndex);
        const std::size_t over = slot(overlap.over, overlap.overIndex);
        overlap.standing(store);
        frames.next(store, mapping, false);
        store.clearSceneChanged();

        overlap.meet(store);
        const PixelRect a = runtime::pixelBox(store.all()[under], mapping);
        const PixelRect b = runtime::pixelBox(store.all()[over], mapping);
        const int left = std::max(a.x, b.x);
        const int top = std::max(a.y, b.y);
        const PixelRect where{left, top, std::min(a.x + a.width, b.x + b.width) - left,
                              std::min(a.y + a.height, b.y + b.height) - top};
        ASSERT_GT(where.width, 0);
        ASSERT_GT(where.height, 0);

        const Frame& frame = frames.next(store, mapping, false);
        const auto position = [&](const std::vector<std::size_t>& ops, std::size_t wanted) {
            return std::find_if(ops.begin(), ops.end(),
                                [&](std::size_t op) { return frame.ops[op].slot == wanted; }) -
                   ops.begin();
        };
        ASSERT_FALSE(frame.whole);
        int meeting = 0;
        for (const runtime::FrameArea& redrawn : frame.areas) {
            if (!runtime::overlaps(redrawn.rect, where)) {
                continue;
            }
            ++meeting;
            const auto lower = position(redrawn.ops, under);
            const auto upper = position(redrawn.ops, over);
            ASSERT_LT(upper, static_cast<long>(redrawn.ops.size()));
            EXPECT_LT(lower, upper);
        }
        EXPECT_GE(meeting, 1) << "no area redraws where they meet";
        // And the same for a painter that draws the whole window.
        std::vector<std::size_t> all(frame.ops.size());
        std::iota(all.begin(), all.end(), std::size_t{0});
        EXPECT_LT(position(all, under), position(all, over));
    }
}

INSTANTIATE_TEST_SUITE_P(Play, StackingOrder, ::testing::ValuesIn(kOverlaps),
                         testing_support::NameByDescription{});

struct BoxCase {
    const char* what;
    float left, top, width, height;
    PixelRect pixels;
};

std::ostream& operator<<(std::ostream& out, const BoxCase& c) {
    return out << c.what;
}

class PixelBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PixelBox, RoundsEachEdgeToTheNearestPixel) {
    runtime::Control c;
    c.left = GetParam().left;
    c.top = GetParam().top;
    c.width = GetParam().width;
    c.height = GetParam().height;
    const PixelRect got = runtime::pixelBox(c, runtime::TwipMapping());
    const PixelRect& want = GetParam().pixels;
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

INSTANTIATE_TEST_SUITE_P(
    Twips, PixelBox,
    ::testing::Values(
        BoxCase{"the ship, on whole pixels", 4920, 8640, 750, 750, {328, 576, 50, 50}},
        BoxCase{"a third of a pixel rounds down", 5120, 8640, 750, 750, {341, 576, 50, 50}},
        BoxCase{"two thirds of a pixel round up", 5320, 8640, 750, 750, {355, 576, 50, 50}},
        BoxCase{"a bullet", 5295, 8475, 60, 165, {353, 565, 4, 11}},
        // Edges at 0.49 .. 1.99 across and 0.51 .. 2.01 down.
        BoxCase{"each edge on its own", 7.4F, 7.6F, 22.4F, 22.6F, {0, 1, 2, 1}},
        BoxCase{"left of the window, a hair above it", -120, -7.4F, 0, 0, {-8, 0, 0, 0}}),
    testing_support::NameByDescription{});

}  // namespace
