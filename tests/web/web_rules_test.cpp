// The web back end's rules that need no browser: the key map, the canvas's size in
// the page, the pictures' drawings it draws with, and the frame as the canvas is told
// to draw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/zarnok_layout.h"
#include "runtime/core/controls.h"
#include "runtime/core/key_codes.h"
#include "runtime/sim/sim_backend.h"
#include "runtime/web/canvas_geometry.h"
#include "runtime/web/key_map.h"
#include "runtime/web/paint_list.h"
#include "runtime/web/picture_choice.h"

namespace {

namespace keys = runtime::keys;
using runtime::web::virtualKeyCode;

struct KeyCase {
    std::string_view code;
    std::string_view key;
    std::optional<std::int16_t> expected;
};

TEST(WebKeyMap, GivesTheFormsCodeForEveryKeyItKnows) {
    const KeyCase cases[] = {
        {"ArrowLeft", "ArrowLeft", keys::kLeft},
        {"ArrowRight", "ArrowRight", keys::kRight},
        {"ArrowUp", "ArrowUp", keys::kUp},
        {"ArrowDown", "ArrowDown", keys::kDown},
        {"Space", " ", keys::kSpace},
        {"Enter", "Enter", keys::kReturn},
        {"NumpadEnter", "Enter", keys::kReturn},
        {"Escape", "Escape", keys::kEscape},
        {"ShiftRight", "Shift", keys::kShift},
        {"ControlLeft", "Control", keys::kControl},
        {"AltRight", "AltGraph", keys::kAlt},
        {"KeyA", "a", keys::letter('A')},
        {"KeyZ", "Z", keys::letter('Z')},
        // The letter the active layout puts on the key, as the desktop names it:
        // French AZERTY has A where U.S. QWERTY has Q.
        {"KeyQ", "a", keys::letter('A')},
        // A letter key that types no Latin letter keeps the name of its place.
        {"KeyQ", "й", keys::letter('Q')},
        {"Digit0", "0", keys::digit(0)},
        {"Digit9", "(", keys::digit(9)},
        {"F1", "F1", keys::function(1)},
        {"F12", "F12", keys::function(12)},
        {"Numpad4", "4", keys::numpad(4)},
        {"Numpad4", "ArrowLeft", keys::kLeft},
        {"Numpad6", "ArrowRight", keys::kRight},
        {"Numpad5", "Clear", keys::kClear},
        {"NumpadDecimal", ",", keys::kDecimal},
        {"NumpadDecimal", "Delete", keys::kDelete},
        {"NumpadAdd", "+", keys::kAdd},
        {"Quote", "'", keys::kQuote},
        {"Semicolon", ";", keys::kSemicolon},
        {"BracketRight", "]", keys::kRightBracket},
        {"Backquote", "`", keys::kBackquote},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(virtualKeyCode(c.code, c.key), c.expected) << c.code << " / " << c.key;
    }
}

TEST(WebKeyMap, NeverTakesACharacterForAnArrow) {
    // The apostrophe's character is 39, the right arrow's code; the percent sign's and
    // the ampersand's are 37 and 38, the left and up arrows'.
    const KeyCase cases[] = {
        {"Quote", "'", keys::kQuote},    {"Digit5", "%", keys::digit(5)},
        {"Digit7", "&", keys::digit(7)}, {"Digit9", "(", keys::digit(9)},
        {"Digit4", "'", keys::digit(4)},  // French AZERTY types the apostrophe here
    };
    for (const KeyCase& c : cases) {
        const auto code = virtualKeyCode(c.code, c.key);
        EXPECT_EQ(code, c.expected) << c.code << " / " << c.key;
        EXPECT_NE(code, keys::kLeft);
        EXPECT_NE(code, keys::kRight);
    }
}

TEST(WebKeyMap, IgnoresKeysTheDesktopHasNoCodeFor) {
    for (const auto code : {"", "Fn", "F13", "F0", "Digit10", "Key", "KeyAB", "MetaLeft",
                            "ContextMenu", "AudioVolumeUp", "IntlBackslash", "Unidentified"}) {
        EXPECT_EQ(virtualKeyCode(code, "x"), std::nullopt) << code;
    }
}

struct GeometryCase {
    const char* what;
    double ratio;
    runtime::PixelSize viewport;
    runtime::PixelSize backing;
    double cssWidth, cssHeight;
};

TEST(CanvasGeometry, FollowsThePixelRatioAndFitsTheViewport) {
    const GeometryCase cases[] = {
        {"1x in a large viewport", 1, {1280, 800}, {705, 632}, 705, 632},
        // Below the smallest quarter, the field as large as the room allows, never
        // larger, down to none in no room.
        {"a room smaller than a quarter's field", 1, {100, 100}, {100, 90}, 100, 90},
        {"a room smaller than a quarter's field at 2x", 2, {100, 100}, {200, 179}, 100, 89.5},
        {"a room of one pixel", 1, {1, 1}, {1, 1}, 1, 1},
        {"no room", 1, {0, 0}, {0, 0}, 0, 0},
        {"no room at 3x", 3, {0, 5}, {0, 0}, 0, 0},
        {"2x screen", 2, {1280, 800}, {1410, 1264}, 705, 632},
        {"page zoom 125 %", 1.25, {1024, 640}, {881, 790}, 704.8, 632},
        {"page zoom 110 %", 1.1, {1163, 727}, {776, 695}, 776 / 1.1, 695 / 1.1},
        // A 1024 x 600 screen's page is about 1024 x 500 CSS pixels: the field drops
        // to three quarters, as on a small screen.
        {"small viewport", 1, {1024, 500}, {529, 474}, 529, 474},
        {"small viewport at 2x", 2, {1024, 500}, {1058, 948}, 529, 474},
        {"bad ratio", 0, {1280, 800}, {705, 632}, 705, 632},
        {"absurd ratio", 1e300, {1280, 800}, {705, 632}, 705, 632},
    };
    for (const GeometryCase& c : cases) {
        const auto g = runtime::web::canvasGeometry(c.ratio, c.viewport, 10575, 9480);
        EXPECT_EQ(g.backing, c.backing) << c.what;
        EXPECT_NEAR(g.cssWidth, c.cssWidth, 1e-9) << c.what;
        EXPECT_NEAR(g.cssHeight, c.cssHeight, 1e-9) << c.what;
        EXPECT_LE(g.cssWidth, c.viewport.width) << c.what;
        EXPECT_LE(g.cssHeight, c.viewport.height) << c.what;
    }
}

// On a touch screen the field fills its room, to the device pixel: a phone upright
// and on its side at pixel ratio 3, a tablet, and a ratio of no whole number. The
// canvas takes the pixel or two more that make its CSS size a whole number of layout
// units, where a few CSS pixels and the room allow that.
TEST(CanvasGeometry, FillsItsRoomOnATouchScreen) {
    struct FillCase {
        const char* what;
        double ratio;
        runtime::PixelSize room;
        runtime::PixelSize field;
        runtime::PixelSize backing;
        double cssWidth, cssHeight;
    };
    const FillCase cases[] = {
        {"phone upright", 3, {388, 600}, {1164, 1043}, {1164, 1044}, 388, 348},
        {"phone on its side", 3, {500, 386}, {1292, 1158}, {1293, 1158}, 431, 386},
        {"tablet", 2, {1024, 1100}, {2048, 1836}, {2048, 1836}, 1024, 918},
        {"ratio 2.625: a whole number of layout units too far for the width",
         2.625,
         {410, 500},
         {1076, 965},
         {1076, 966},
         1076 / 2.625,
         368},
        {"no room: no field", 3, {0, 0}, {0, 0}, {0, 0}, 0, 0},
        {"a room of a few pixels", 3, {2, 2}, {6, 5}, {6, 6}, 2, 2},
    };
    for (const FillCase& c : cases) {
        const auto g = runtime::web::canvasGeometry(c.ratio, c.room, 10575, 9480,
                                                    runtime::web::CanvasFit::Fill);
        EXPECT_EQ(g.mapping.size(10575, 9480), c.field) << c.what;
        EXPECT_EQ(g.backing, c.backing) << c.what;
        EXPECT_NEAR(g.cssWidth, c.cssWidth, 1e-9) << c.what;
        EXPECT_NEAR(g.cssHeight, c.cssHeight, 1e-9) << c.what;
    }
}

struct DrawingCase {
    double scale;
    std::int32_t drawing;  // 0: the 1x picture, 1: the 2x, 2: the 3x
};

TEST(PictureChoice, TakesTheDrawingMadeForTheScaleElseTheNearestLarger) {
    const runtime::FormLayout form = layout::zarnokLayout();
    const DrawingCase cases[] = {
        {0.75, 0}, {1, 0}, {1.1, 1}, {1.5, 1}, {2, 1}, {2.2, 2}, {3, 2}, {4, 2},
    };
    for (const DrawingCase& c : cases) {
        const std::vector<std::int32_t> chosen =
            runtime::web::chosenDrawings(form.pictures, c.scale);
        ASSERT_EQ(chosen.size(), form.pictures.size());
        for (const std::int32_t drawing : chosen) {
            EXPECT_EQ(drawing, c.drawing) << "at scale " << c.scale;
        }
    }
}

TEST(PictureChoice, IndexesOnlyTheDrawingsEachPictureHas) {
    const std::vector<runtime::PictureAsset> pictures{{"only", {}}, {"two", {}, {{3, {}}}}};
    EXPECT_EQ(runtime::web::chosenDrawings(pictures, 2), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(runtime::web::chosenDrawings(pictures, 0.5), (std::vector<std::int32_t>{0, 0}));
}

// The page fetches each drawing by its file's name: the file of each is the one the
// program's own drawing is made from, byte for byte.
// A picture the page can have at no scale ends the game with the report, naming the
// picture's file: not found, or no picture.
TEST(PictureChoice, ReportsAPictureLostAtEveryScaleByItsFile) {
    const runtime::FormLayout form = layout::zarnokLayout();
    EXPECT_EQ(runtime::web::lostPicture(form.pictures[0], false).reportLine(),
              "Run-time error '53': File not found: grey_ball.jpg");
    EXPECT_EQ(runtime::web::lostPicture(form.pictures[0], true).reportLine(),
              "Run-time error '481': Invalid picture: grey_ball.jpg");
}

TEST(PictureChoice, NamesTheFileOfEachDrawingThatHoldsIt) {
    const runtime::FormLayout form = layout::zarnokLayout();
    EXPECT_EQ(runtime::web::drawingFile(form.pictures[0], 0), "grey_ball.jpg");
    EXPECT_EQ(runtime::web::drawingFile(form.pictures[0], 2), "grey_ball_3x.jpg");
    for (const runtime::PictureAsset& picture : form.pictures) {
        for (std::size_t drawing = 0; drawing <= picture.larger.size(); ++drawing) {
            const std::string name = runtime::web::drawingFile(picture, drawing);
            std::ifstream file(std::string(BRELLIX_ASSETS_DIR) + "/" + name, std::ios::binary);
            ASSERT_TRUE(file) << name;
            const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
            const std::span<const unsigned char> own =
                drawing == 0 ? picture.bytes : picture.larger[drawing - 1].bytes;
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), own.begin(), own.end())) << name;
        }
    }
}

class PaintListTest : public ::testing::Test {
  protected:
    struct Op {
        std::int32_t kind;
        runtime::PixelRect box;
        std::int32_t a, b;
    };

    std::vector<Op> paint(double scale) {
        std::vector<std::int32_t> flat;
        runtime::FrameMaker frames(layout);
        runtime::web::paintList(frames.next(store, runtime::TwipMapping(scale), true), flat);
        EXPECT_EQ(flat.size() % runtime::web::PaintOp::kFields, 0U);
        std::vector<Op> ops;
        for (std::size_t at = 0; at < flat.size(); at += runtime::web::PaintOp::kFields) {
            ops.push_back({flat[at],
                           {flat[at + 1], flat[at + 2], flat[at + 3], flat[at + 4]},
                           flat[at + 5],
                           flat[at + 6]});
        }
        return ops;
    }

    runtime::FormLayout layout = layout::zarnokLayout();
    runtime::SimBackend clock;
    runtime::ControlStore store{layout, clock};
};

TEST_F(PaintListTest, DrawsTheStartSceneOverABlackField) {
    const std::vector<Op> ops = paint(1);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().kind, runtime::web::PaintOp::Clear);
    EXPECT_EQ(ops.front().a, 0x000000);
    int pictures = 0, rects = 0, texts = 0;
    for (const Op& op : ops) {
        pictures += op.kind == runtime::web::PaintOp::Picture;
        rects += op.kind == runtime::web::PaintOp::Rect;
        texts += op.kind == runtime::web::PaintOp::Text;
    }
    // 42 enemies and the ship; the bullets and the level pictures are hidden.
    EXPECT_EQ(pictures, 43);
    EXPECT_EQ(rects, 0);
    EXPECT_EQ(texts, 1);
}

TEST_F(PaintListTest, PlacesEveryControlByTheCoresEdges) {
    store.control("picYou").SetLeft(4920 + 200);  // 341.33 pixels: an edge rounded
    store.array("shpbullet")(runtime::Int16(0)).SetVisible(runtime::True);
    for (const double scale : {1.0, 1.5, 2.0}) {
        const runtime::TwipMapping m(scale);
        const std::vector<Op> ops = paint(scale);
        const auto find = [&](std::int32_t kind, runtime::PixelRect box) {
            return std::any_of(ops.begin(), ops.end(),
                               [&](const Op& op) { return op.kind == kind && op.box == box; });
        };
        EXPECT_TRUE(find(runtime::web::PaintOp::Picture, m.rect(5120, 8640, 750, 750))) << scale;
        EXPECT_TRUE(find(runtime::web::PaintOp::Picture, m.rect(9720, 1800, 750, 750))) << scale;
        EXPECT_TRUE(find(runtime::web::PaintOp::Rect, m.rect(1320, 9120, 60, 165))) << scale;
        EXPECT_TRUE(find(runtime::web::PaintOp::Text, m.rect(120, 8760, 1215, 495))) << scale;
    }
}

TEST(PaintList, GivesTheLabelEighteenPointsAtTheScale) {
    EXPECT_EQ(runtime::web::fontCentipixels(18, runtime::TwipMapping(1)), 2400);
    EXPECT_EQ(runtime::web::fontCentipixels(18, runtime::TwipMapping(2)), 4800);
    EXPECT_EQ(runtime::web::fontCentipixels(18, runtime::TwipMapping(0.75)), 1800);
}

}  // namespace
