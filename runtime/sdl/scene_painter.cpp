#include "runtime/sdl/scene_painter.h"

#include <algorithm>
#include <iterator>

#include "runtime/sdl/picture_decoding.h"

namespace runtime::sdl {

namespace {

// The drawing of a picture to show at `scale`: the one made for it, else the nearest
// larger one, filtered down as it is drawn rather than blown up blocky.
SdlPtr<SDL_Texture> pictureFor(SDL_Renderer* renderer, const PictureSpec& picture, double scale) {
    std::vector<int> madeAt{1};
    for (const LargerPicture& larger : picture.larger) {
        madeAt.push_back(larger.scale);
    }
    const int chosen = pictureScaleFor(scale, madeAt);
    std::span<const unsigned char> bytes = picture.bytes;
    for (const LargerPicture& larger : picture.larger) {
        if (larger.scale == chosen) {
            bytes = larger.bytes;
        }
    }
    SdlPtr<SDL_Texture> texture = decodePicture(renderer, bytes);
    if (chosen != scale) {
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    }
    return texture;
}

void setColour(SDL_Renderer* renderer, Colour c) {
    SDL_SetRenderDrawColor(renderer, c.red, c.green, c.blue, SDL_ALPHA_OPAQUE);
}

}  // namespace

SDL_Rect pixelBox(const Control& control, const TwipMapping& mapping) {
    const PixelRect r = mapping.rect(control.left, control.top, control.width, control.height);
    return {r.x, r.y, r.width, r.height};
}

ScenePainter::ScenePainter(SDL_Renderer* renderer, const FormLayout& layout,
                           const TwipMapping& mapping)
    : renderer_(renderer),
      mapping_(mapping),
      background_(layout.background),
      labels_(renderer, layout, mapping.dpi()) {
    std::transform(layout.pictures.begin(), layout.pictures.end(), std::back_inserter(pictures_),
                   [&](const PictureSpec& p) { return pictureFor(renderer, p, mapping.scale()); });
}

void ScenePainter::paint(const ControlStore& scene) {
    setColour(renderer_, background_);
    SDL_RenderClear(renderer_);
    const std::vector<Control>& controls = scene.all();
    for (std::size_t slot = 0; slot < controls.size(); ++slot) {
        if (controls[slot].visible) {
            paintControl(slot, controls[slot]);
        }
    }
}

void ScenePainter::paint(const ControlStore& scene, std::span<const SDL_Rect> areas) {
    const std::vector<Control>& controls = scene.all();
    for (const SDL_Rect& area : areas) {
        SDL_RenderSetClipRect(renderer_, &area);
        // Clearing would ignore the clip: fill the area instead.
        setColour(renderer_, background_);
        SDL_RenderFillRect(renderer_, &area);
        for (std::size_t slot = 0; slot < controls.size(); ++slot) {
            const Control& c = controls[slot];
            const SDL_Rect box = pixelBox(c, mapping_);
            if (c.visible && c.kind != ControlKind::Timer && SDL_HasIntersection(&box, &area)) {
                paintControl(slot, c);
            }
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void ScenePainter::paintControl(std::size_t slot, const Control& control) {
    const SDL_Rect box = pixelBox(control, mapping_);
    switch (control.kind) {
        case ControlKind::Image: {
            const int id = control.picture.id;
            if (id >= 0 && static_cast<std::size_t>(id) < pictures_.size()) {
                SDL_RenderCopy(renderer_, pictures_[static_cast<std::size_t>(id)].get(), nullptr,
                               &box);
            }
            break;
        }
        case ControlKind::Shape:
            setColour(renderer_, control.fill);
            SDL_RenderFillRect(renderer_, &box);
            setColour(renderer_, control.border);
            SDL_RenderDrawRect(renderer_, &box);
            break;
        case ControlKind::Label:
            labels_.draw(slot, control, box);
            break;
        case ControlKind::Timer:  // a timer has nothing to show
            break;
    }
}

}  // namespace runtime::sdl
