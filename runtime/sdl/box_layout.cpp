#include "runtime/sdl/box_layout.h"

#include <algorithm>
#include <cmath>

namespace runtime::sdl {

namespace {

// In pixels of a 96-dpi screen.
constexpr int kSideMargin = 24;
constexpr int kTopMargin = 22;
constexpr int kTextToButton = 20;
constexpr int kBottomMargin = 14;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kButtonPadding = 12;  // around the label of a button wider than usual
constexpr int kMinimumWidth = 200;
constexpr int kTextWrapWidth = 480;
// A title bar holds, besides the title, the window manager's buttons and margins:
// three buttons of up to 40 pixels and their spacing, on the common desktops.
constexpr int kTitleBarFurniture = 160;

int scaled(int pixels, float scale) {
    return static_cast<int>(std::lround(static_cast<float>(pixels) * scale));
}

}  // namespace

float boxScaleFor(double windowScale) {
    return static_cast<float>(std::max(windowScale, 1.0));
}

int boxTextWrapWidth(float scale) {
    return scaled(kTextWrapWidth, scale);
}

BoxLayout layOutBox(const BoxContents& contents) {
    const float s = contents.scale;
    BoxLayout box;
    box.button.w =
        std::max(scaled(kButtonWidth, s), contents.buttonLabel.x + 2 * scaled(kButtonPadding, s));
    box.button.h =
        std::max(scaled(kButtonHeight, s), contents.buttonLabel.y + scaled(kButtonPadding, s));
    box.width = std::max(
        {contents.text.x + 2 * scaled(kSideMargin, s), box.button.w + 2 * scaled(kSideMargin, s),
         contents.titleWidth + scaled(kTitleBarFurniture, s), scaled(kMinimumWidth, s)});
    box.text = {(box.width - contents.text.x) / 2, scaled(kTopMargin, s), contents.text.x,
                contents.text.y};
    box.button.x = (box.width - box.button.w) / 2;
    box.button.y = box.text.y + box.text.h + scaled(kTextToButton, s);
    box.height = box.button.y + box.button.h + scaled(kBottomMargin, s);
    box.buttonLabel = {box.button.x + (box.button.w - contents.buttonLabel.x) / 2,
                       box.button.y + (box.button.h - contents.buttonLabel.y) / 2,
                       contents.buttonLabel.x, contents.buttonLabel.y};
    return box;
}

}  // namespace runtime::sdl
