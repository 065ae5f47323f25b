#include "runtime/web/paint_list.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "runtime/core/frame_damage.h"

namespace runtime::web {

namespace {

void push(std::vector<std::int32_t>& ops, PaintOp::Kind kind, PixelRect box, std::int32_t a = 0,
          std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 0) {
    ops.insert(ops.end(), {kind, box.x, box.y, box.width, box.height, a, b, c, d});
}

// The page reads a C string at this address of its memory (wasm32).
std::int32_t address(const std::string& text) {
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(text.c_str()));
}

}  // namespace

std::int32_t packColour(Colour c) {
    return (std::int32_t{c.red} << 16) | (std::int32_t{c.green} << 8) | std::int32_t{c.blue};
}

std::int32_t fontCentipixels(int points, const TwipMapping& mapping) {
    return static_cast<std::int32_t>(std::lround(mapping.fontPixels(points) * 100));
}

void paintList(const ControlStore& scene, Colour background, const TwipMapping& mapping,
               std::vector<std::int32_t>& ops) {
    ops.clear();
    push(ops, PaintOp::Clear, {}, packColour(background));
    for (const Control& c : scene.all()) {
        if (!isDrawn(c)) {
            continue;
        }
        const PixelRect box = pixelBox(c, mapping);
        switch (c.kind) {
            case ControlKind::Image:
                if (c.picture.id >= 0) {
                    push(ops, PaintOp::Picture, box, c.picture.id);
                }
                break;
            case ControlKind::Shape:
                push(ops, PaintOp::Rect, box, packColour(c.fill), packColour(c.border));
                break;
            case ControlKind::Label:
                push(ops, PaintOp::Text, box, packColour(c.foreground),
                     fontCentipixels(c.font.points, mapping), address(c.caption),
                     address(c.font.face));
                break;
            case ControlKind::Timer:
                break;
        }
    }
}

}  // namespace runtime::web
