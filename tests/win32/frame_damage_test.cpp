// What the Windows back end redraws between frames, at every scale the window may be
// drawn at: a change covers the sprite's old and new boxes as that scale rounds them,
// and a window drawn again at another scale is redrawn whole, at its new size.
#include <gtest/gtest.h>

#include <vector>

#include "layout/zarnok_layout.h"
#include "runtime/core/frame_damage.h"
#include "tests/support/still_clock.h"

namespace {

using runtime::FrameDamage;
using runtime::PixelRect;
using runtime::PixelSize;
using runtime::TwipMapping;
using testing_support::StillClock;

bool covers(const std::vector<PixelRect>& areas, const PixelRect& box) {
    for (const PixelRect& r : areas) {
        if (r.x <= box.x && r.y <= box.y && box.x + box.width <= r.x + r.width &&
            box.y + box.height <= r.y + r.height) {
            return true;
        }
    }
    return false;
}

class Win32FrameDamage : public ::testing::TestWithParam<double> {
  protected:
    PixelRect box(const char* name, int index = -1) const {
        const auto slot = store.find(name);
        const std::size_t element = index < 0 ? 0 : static_cast<std::size_t>(index);
        return runtime::pixelBox(store.all()[*slot + element], mapping);
    }
    // The areas of the next frame, from what the store recorded since the last one.
    std::vector<PixelRect> nextFrame() {
        std::vector<PixelRect> areas = damage.areas(store, store.changes());
        store.clearSceneChanged();
        return areas;
    }

    runtime::FormLayout layout = layout::zarnokLayout();
    StillClock clock;
    runtime::ControlStore store{layout, clock};
    TwipMapping mapping{GetParam()};
    PixelSize window = mapping.size(layout.clientWidth, layout.clientHeight);
    FrameDamage damage{window, mapping};
};

TEST_P(Win32FrameDamage, TheFirstFrameCoversTheWindowAtItsScale) {
    EXPECT_EQ(nextFrame(), std::vector<PixelRect>({{0, 0, window.width, window.height}}));
    EXPECT_TRUE(nextFrame().empty());
}

TEST_P(Win32FrameDamage, AMovedSpriteIsRedrawnWhereItWasAndWhereItIs) {
    nextFrame();
    const PixelRect before = box("picYou");
    store.control("picYou").SetLeft(store.control("picYou").Left() + 200);
    const PixelRect after = box("picYou");
    const std::vector<PixelRect> areas = nextFrame();
    ASSERT_EQ(areas.size(), 1U);
    EXPECT_TRUE(covers(areas, before));
    EXPECT_TRUE(covers(areas, after));
    EXPECT_EQ(areas[0].y, before.y);
    EXPECT_EQ(areas[0].height, before.height);
}

TEST_P(Win32FrameDamage, ABulletFlyingOutOfTheTopIsClippedToTheWindow) {
    nextFrame();
    store.array("shpbullet")(0).SetVisible(runtime::True);
    store.array("shpbullet")(0).SetTop(-100);
    for (const PixelRect& r : nextFrame()) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, window.width);
        EXPECT_LE(r.y + r.height, window.height);
    }
}

TEST_P(Win32FrameDamage, AfterARescaleTheWholeNewWindowIsRedrawn) {
    nextFrame();
    const TwipMapping larger(GetParam() + 0.5);
    const PixelSize resized = larger.size(layout.clientWidth, layout.clientHeight);
    damage = FrameDamage(resized, larger);
    EXPECT_EQ(nextFrame(), std::vector<PixelRect>({{0, 0, resized.width, resized.height}}));
    // And from then on the boxes are the new scale's.
    store.control("picYou").SetLeft(store.control("picYou").Left() + 200);
    const std::vector<PixelRect> areas = nextFrame();
    const auto slot = store.find("picYou");
    EXPECT_TRUE(covers(areas, runtime::pixelBox(store.all()[*slot], larger)));
}

INSTANTIATE_TEST_SUITE_P(Scales, Win32FrameDamage, ::testing::Values(0.75, 1.0, 1.25, 1.5, 2.0));

}  // namespace
