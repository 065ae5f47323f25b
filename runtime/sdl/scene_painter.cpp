/*
 * Carries out a frame's drawing operations on the renderer, over the whole window or within the
 * changed areas only. Both ways end in draw, which handles one operation at a time in the order
 * given, so later ones cover earlier ones. The renderer's colour and clip are shared state: the
 * colour is set before each fill, and the clip is lifted once the areas are done.
 */
#include "runtime/sdl/scene_painter.h"

namespace runtime::sdl {

namespace {

void setColour(SDL_Renderer* renderer, Colour c) {
    SDL_SetRenderDrawColor(renderer, c.red, c.green, c.blue, SDL_ALPHA_OPAQUE);
}

}  // namespace

SDL_Rect toSdl(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

// Pictures and labels are both fixed to this mapping's scale, so a new scale needs a new painter.
ScenePainter::ScenePainter(SDL_Renderer* renderer, const FormLayout& layout,
                           const TwipMapping& mapping)
    : renderer_(renderer),
      pictures_(renderer, layout.pictures, mapping.scale()),
      labels_(renderer, layout, mapping.dpi()) {}

void ScenePainter::paintWhole(const Frame& frame) {
    setColour(renderer_, frame.background);
    SDL_RenderClear(renderer_);
    for (const DrawOp& op : frame.ops) {
        draw(op);
    }
}

void ScenePainter::paintAreas(const Frame& frame) {
    for (const FrameArea& area : frame.areas) {
        const SDL_Rect clip = toSdl(area.rect);
        SDL_RenderSetClipRect(renderer_, &clip);
        // Clearing would ignore the clip: fill the area instead.
        setColour(renderer_, frame.background);
        SDL_RenderFillRect(renderer_, &clip);
        // The area's entries are indexes into the frame's operations, and the clip cuts each one
        // to the area.
        for (const std::size_t op : area.ops) {
            draw(frame.ops[op]);
        }
    }
    // Left in place, the last area's clip would cut the next whole frame.
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void ScenePainter::draw(const DrawOp& op) {
    const SDL_Rect box = toSdl(op.box);
    switch (op.kind) {
        case DrawOp::Kind::Picture: {
            SDL_Texture* picture = pictures_.texture(op.picture, box.w, box.h);
            // A picture without a texture, such as one with an unknown id or an empty box, is
            // skipped.
            if (picture != nullptr) {
                SDL_RenderCopy(renderer_, picture, nullptr, &box);
            }
            break;
        }
        case DrawOp::Kind::Shape:
            setColour(renderer_, op.fill);
            SDL_RenderFillRect(renderer_, &box);
            // The border goes on after the fill, which covers the same box and would hide it.
            setColour(renderer_, op.border);
            SDL_RenderDrawRect(renderer_, &box);
            break;
        case DrawOp::Kind::Label:
            labels_.draw(op, box);
            break;
    }
}

}  // namespace runtime::sdl
