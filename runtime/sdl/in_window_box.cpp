/*
 * Lays out and draws a message box centred in the renderer's output: a border, a title bar and a
 * BoxFace below it. The constructor fixes the positions once, in renderer pixels. Drawing and
 * pointer handling both start from faceOrigin_, so clicks land where the face was drawn.
 */
#include "runtime/sdl/in_window_box.h"

#include <algorithm>
#include <cmath>

namespace runtime::sdl {

namespace {

// In pixels of a 96-dpi screen.
constexpr int kTitleBarPadding = 6;  // above and below the title
constexpr int kTitleIndent = 8;

constexpr SDL_Color kTitleBar{255, 255, 255, SDL_ALPHA_OPAQUE};

// Never less than one pixel: a border of 1 at scale 0.4 rounds to 0 and is kept at 1.
int scaled(int pixels, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * scale)));
}

}  // namespace

InWindowBox::InWindowBox(SDL_Renderer* renderer, const std::string& title, const std::string& text,
                         const std::string& face, float scale)
    : renderer_(renderer), face_(renderer, title, text, face, scale) {
    // The title is rendered first, since the bar's height is built from titleSize_.
    title_ = renderBoxText(renderer_, face_.font(), title, 0, titleSize_);
    border_ = scaled(1, scale);
    titleIndent_ = scaled(kTitleIndent, scale);
    titleBarHeight_ = titleSize_.y + 2 * scaled(kTitleBarPadding, scale);
    const BoxLayout& layout = face_.layout();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // A 300 by 120 face with border 1 and bar 30 makes a 302 by 152 frame; in 640 by 480 it stands
    // at (169, 164), its face at (170, 195).
    frame_.w = layout.width + 2 * border_;
    frame_.h = layout.height + titleBarHeight_ + 2 * border_;
    frame_.x = (width - frame_.w) / 2;
    frame_.y = (height - frame_.h) / 2;
    faceOrigin_ = {frame_.x + border_, frame_.y + border_ + titleBarHeight_};
}

SDL_Rect InWindowBox::faceArea() const {
    return {faceOrigin_.x, faceOrigin_.y, face_.layout().width, face_.layout().height};
}

void InWindowBox::draw() const {
    // The whole frame is filled in the border's colour, then the bar and face go on top, one
    // border width in.
    setBoxColour(renderer_, kBoxBorder);
    SDL_RenderFillRect(renderer_, &frame_);
    const SDL_Rect bar{frame_.x + border_, frame_.y + border_, frame_.w - 2 * border_,
                       titleBarHeight_};
    setBoxColour(renderer_, kTitleBar);
    SDL_RenderFillRect(renderer_, &bar);
    // The title stands at the left of its bar, as a desktop's title bars have it.
    const SDL_Rect title{bar.x + titleIndent_, bar.y + (bar.h - titleSize_.y) / 2, titleSize_.x,
                         titleSize_.y};
    SDL_RenderCopy(renderer_, title_.get(), nullptr, &title);
    face_.draw(faceOrigin_);
}

bool InWindowBox::dismissedBy(const SDL_Event& event, double pixelsPerPoint, bool& changed) {
    SDL_Point pointer{0, 0};
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        // From window points to pixels, then relative to the face: x 201 at 1.5 is 301.5, floored
        // to 301, less an origin of 170 gives 131.
        pointer = {static_cast<int>(std::floor(event.button.x * pixelsPerPoint)) - faceOrigin_.x,
                   static_cast<int>(std::floor(event.button.y * pixelsPerPoint)) - faceOrigin_.y};
    }
    return face_.dismissedBy(event, pointer, changed);
}

}  // namespace runtime::sdl
