#include "runtime/sdl/scene_painter.h"

namespace runtime::sdl {

namespace {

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
      pictures_(renderer, layout.pictures, mapping.scale()),
      labels_(renderer, layout, mapping.dpi()) {}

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
