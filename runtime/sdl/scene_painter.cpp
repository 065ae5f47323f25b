#include "runtime/sdl/scene_painter.h"

#include "runtime/core/frame_damage.h"

namespace runtime::sdl {

namespace {

void setColour(SDL_Renderer* renderer, Colour c) {
    SDL_SetRenderDrawColor(renderer, c.red, c.green, c.blue, SDL_ALPHA_OPAQUE);
}

}  // namespace

SDL_Rect toSdl(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

ScenePainter::ScenePainter(SDL_Renderer* renderer, const FormLayout& layout,
                           const TwipMapping& mapping)
    : renderer_(renderer),
      mapping_(mapping),
      background_(layout.background),
      pictures_(renderer, layout.pictures, mapping.scale()),
      labels_(renderer, layout, mapping.dpi()) {}

void ScenePainter::paint(const ControlStore& scene) {
    setColour(renderer_, background_);
    SDL_RenderClear(renderer_);
    const std::vector<Control>& controls = scene.all();
    for (std::size_t slot = 0; slot < controls.size(); ++slot) {
        if (isDrawn(controls[slot])) {
            paintControl(slot, controls[slot]);
        }
    }
}

void ScenePainter::paint(const ControlStore& scene, std::span<const PixelRect> areas) {
    const std::vector<Control>& controls = scene.all();
    for (const PixelRect& area : areas) {
        const SDL_Rect clip = toSdl(area);
        SDL_RenderSetClipRect(renderer_, &clip);
        // Clearing would ignore the clip: fill the area instead.
        setColour(renderer_, background_);
        SDL_RenderFillRect(renderer_, &clip);
        for (std::size_t slot = 0; slot < controls.size(); ++slot) {
            const Control& c = controls[slot];
            if (isDrawn(c) && overlaps(pixelBox(c, mapping_), area)) {
                paintControl(slot, c);
            }
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void ScenePainter::paintControl(std::size_t slot, const Control& control) {
    const SDL_Rect box = toSdl(pixelBox(control, mapping_));
    switch (control.kind) {
        case ControlKind::Image: {
            SDL_Texture* picture = pictures_.texture(control.picture.id, box.w, box.h);
            if (picture != nullptr) {
                SDL_RenderCopy(renderer_, picture, nullptr, &box);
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
