/*
 * Builds the game's starting form as data: a window, its pictures and an ordered list of controls
 * with their first positions and settings. Small helpers each fill in one ControlDesign, and
 * zarnokLayout gathers them into a form that it returns by value, built anew on each call. Names
 * and indexes tie the entries to the game's code, whose loops count on enemies 0 to 41 and bullets
 * 0 to 2.
 */
#include "layout/zarnok_layout.h"

#include "assets/embedded.h"

namespace layout {

using runtime::ControlDesign;
using runtime::ControlKind;

namespace {

constexpr runtime::Colour kBlack{0, 0, 0};
constexpr runtime::Colour kWhite{255, 255, 255};
// Side of a ball in layout units. The double-size grey ball is 100 pixels wide, so the plain one
// is 50, and 750 / 50 gives 15 units to a pixel.
constexpr float kImageSize = 750;

// Index -1 goes to timers used singly, 0 and up to members of an array. Bullet timers have to
// start disabled, since Form_KeyDown takes a disabled timer to mean that its bullet is free to
// launch.
ControlDesign timer(const char* name, int index, std::int32_t interval, bool enabled) {
    ControlDesign c;
    c.kind = ControlKind::Timer;
    c.name = name;
    c.index = index;
    c.visible = false;
    c.interval = interval;
    c.enabled = enabled;
    return c;
}

ControlDesign image(const char* name, int index, float left, float top, bool visible,
                    const char* picture) {
    ControlDesign c;
    c.kind = ControlKind::Image;
    c.name = name;
    c.index = index;
    c.left = left;
    c.top = top;
    c.width = kImageSize;
    c.height = kImageSize;
    c.visible = visible;
    // Has to be one of the names listed in form.pictures.
    c.picture = picture;
    return c;
}

ControlDesign enemy(int index, float left, float top) {
    return image("shpthem", index, left, top, true, "grey ball");
}

// The start position has no effect on play: a launch sets left and top afresh, and the hit test
// passes over hidden bullets.
ControlDesign bullet(int index, float left, float top) {
    ControlDesign c;
    c.kind = ControlKind::Shape;
    c.name = "shpbullet";
    c.index = index;
    c.left = left;
    c.top = top;
    c.width = 60;
    c.height = 165;
    c.visible = false;
    c.fill = kWhite;
    c.border = kWhite;
    return c;
}

ControlDesign scoreLabel() {
    ControlDesign c;
    c.kind = ControlKind::Label;
    c.name = "lblScore";
    c.left = 120;
    c.top = 8760;
    c.width = 1215;
    c.height = 495;
    c.visible = true;
    c.caption = "0";
    c.foreground = kWhite;
    c.font = {"MS Sans Serif", 18, 400, false, false, false};
    return c;
}

}  // namespace

// The window draws the pictures, then the shapes, then the label over them all; within
// a kind the controls are listed back to front, so the ship stands over an enemy that
// reaches it.
runtime::FormLayout zarnokLayout() {
    runtime::FormLayout form;
    form.name = "zarnok";
    form.caption = "Brellix";
    form.applicationTitle = "zarnok";
    form.clientWidth = 10575;
    form.clientHeight = 9480;
    form.background = kBlack;
    form.icon = assets::icon();
    form.pictures = {
        {"grey ball",
         assets::grey_ball(),
         {{2, assets::grey_ball_2x()}, {3, assets::grey_ball_3x()}}},
        {"teal ball",
         assets::teal_ball(),
         {{2, assets::teal_ball_2x()}, {3, assets::teal_ball_3x()}}},
        {"yellow ball",
         assets::yellow_ball(),
         {{2, assets::yellow_ball_2x()}, {3, assets::yellow_ball_3x()}}},
        {"green ball",
         assets::green_ball(),
         {{2, assets::green_ball_2x()}, {3, assets::green_ball_3x()}}},
    };
    // Enemies stand 960 apart in rows of 11, 10, 11 and 10, the shorter rows shifted by 480. The
    // ship starts at 4920, 24 steps of 200 from either limit (120 and 9720). The hidden piclevel
    // images hold the enemy picture for each level: ResetWave reads entry level - 1, so their
    // order is the order of the levels.
    form.controls = {
        timer("tmrenemy", -1, 2000, true),
        timer("tmrbullet", 0, 20, false),
        timer("tmrbullet", 1, 20, false),
        timer("tmrbullet", 2, 20, false),
        timer("tmrMoveLeft", -1, 100, false),
        timer("tmrMoveRight", -1, 100, false),
        image("piclevel", 0, 2160, 8640, false, "grey ball"),
        image("piclevel", 1, 3120, 8640, false, "teal ball"),
        image("piclevel", 2, 4080, 8640, false, "yellow ball"),
        scoreLabel(),
        enemy(0, 120, 120),
        enemy(1, 1080, 120),
        enemy(2, 2040, 120),
        enemy(3, 3000, 120),
        enemy(4, 3960, 120),
        enemy(5, 4920, 120),
        enemy(6, 5880, 120),
        enemy(7, 6840, 120),
        enemy(8, 7800, 120),
        enemy(9, 8760, 120),
        enemy(10, 9720, 120),
        enemy(11, 600, 960),
        enemy(12, 1560, 960),
        enemy(13, 2520, 960),
        enemy(14, 3480, 960),
        enemy(15, 4440, 960),
        enemy(16, 5400, 960),
        enemy(17, 6360, 960),
        enemy(18, 7320, 960),
        enemy(19, 8280, 960),
        enemy(20, 9240, 960),
        enemy(21, 120, 1800),
        enemy(22, 1080, 1800),
        enemy(23, 2040, 1800),
        enemy(24, 3000, 1800),
        enemy(25, 3960, 1800),
        enemy(26, 4920, 1800),
        enemy(27, 5880, 1800),
        enemy(28, 6840, 1800),
        enemy(29, 7800, 1800),
        enemy(30, 8760, 1800),
        enemy(31, 9720, 1800),
        enemy(32, 600, 2640),
        enemy(33, 1560, 2640),
        enemy(34, 2520, 2640),
        enemy(35, 3480, 2640),
        enemy(36, 4440, 2640),
        enemy(37, 5400, 2640),
        enemy(38, 6360, 2640),
        enemy(39, 7320, 2640),
        enemy(40, 8280, 2640),
        enemy(41, 9240, 2640),
        image("picYou", -1, 4920, 8640, true, "green ball"),
        bullet(0, 1320, 9120),
        bullet(1, 840, 9000),
        bullet(2, 240, 9000),
    };
    return form;
}

}  // namespace layout
