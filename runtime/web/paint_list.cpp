/*
 * Flattens a frame into one reusable vector of 32-bit integers: a clear in the background colour,
 * then the frame's operations in their order. Colours, font sizes and text addresses are all
 * reduced to integers so that they fit the same record.
 */
#include "runtime/web/paint_list.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace runtime::web {

namespace {

void push(std::vector<std::int32_t>& ops, PaintOp::Kind kind, PixelRect box, std::int32_t a = 0,
          std::int32_t b = 0, std::int32_t c = 0, std::int32_t d = 0) {
    // Exactly PaintOp::kFields values go in, unused ones as 0, because the number of operations is
    // found by dividing the list's size by that constant.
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
    // Keeps two decimals in an integer field: 13.333 pixels becomes 1333.
    return static_cast<std::int32_t>(std::lround(mapping.fontPixels(points) * 100));
}

void paintList(const Frame& frame, std::vector<std::int32_t>& ops) {
    ops.clear();
    push(ops, PaintOp::Clear, {}, packColour(frame.background));
    for (const DrawOp& op : frame.ops) {
        switch (op.kind) {
            case DrawOp::Kind::Picture:
                // A negative picture id adds no operation.
                if (op.picture >= 0) {
                    push(ops, PaintOp::Picture, op.box, op.picture);
                }
                break;
            case DrawOp::Kind::Shape:
                push(ops, PaintOp::Rect, op.box, packColour(op.fill), packColour(op.border));
                break;
            case DrawOp::Kind::Label:
                push(ops, PaintOp::Text, op.box, packColour(op.foreground),
                     fontCentipixels(op.font->points, frame.mapping), address(op.caption),
                     address(op.font->face));
                break;
        }
    }
}

}  // namespace runtime::web
