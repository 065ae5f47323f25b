#include "runtime/core/frame.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace runtime {

namespace {

std::optional<DrawOp::Kind> drawnAs(ControlKind kind) {
    switch (kind) {
        case ControlKind::Image:
            return DrawOp::Kind::Picture;
        case ControlKind::Shape:
            return DrawOp::Kind::Shape;
        case ControlKind::Label:
            return DrawOp::Kind::Label;
        case ControlKind::Timer:  // a timer has nothing to show
            break;
    }
    return std::nullopt;
}

// The window's layers, bottom to top: the pictures, the shapes over them, the text over
// everything. A label stays readable whatever sprite passes over it (the score under
// the ship at the left wall, or under an enemy low in the field), and a shape shows
// over any picture (a bullet just launched, over the ship's top edge it leaves from).
// Within a layer a control later in the form is drawn over an earlier one: the ship,
// the last picture, over an enemy that reaches it.
constexpr std::array kLayers{DrawOp::Kind::Picture, DrawOp::Kind::Shape, DrawOp::Kind::Label};

}  // namespace

bool sameFont(const FontChoice& a, const FontChoice& b) {
    return std::tie(a.face, a.points, a.weight, a.italic, a.underline, a.strikeout) ==
           std::tie(b.face, b.points, b.weight, b.italic, b.underline, b.strikeout);
}

FrameMaker::FrameMaker(const FormLayout& layout)
    : clientWidth_(layout.clientWidth), clientHeight_(layout.clientHeight) {
    frame_.background = layout.background;
    frame_.clientWidth = layout.clientWidth;
    frame_.clientHeight = layout.clientHeight;
}

Frame frameAtScale(const Frame& frame, const TwipMapping& mapping) {
    Frame scaled = frame;
    scaled.mapping = mapping;
    scaled.window = mapping.size(frame.clientWidth, frame.clientHeight);
    scaled.whole = true;
    scaled.areas.assign(1, FrameArea{{0, 0, scaled.window.width, scaled.window.height}, {}});
    for (std::size_t k = 0; k < scaled.ops.size(); ++k) {
        DrawOp& op = scaled.ops[k];
        // Computed afresh from twips, not from the old pixel box, so rounding at the previous
        // scale does not carry over.
        op.box = mapping.rect(op.left, op.top, op.width, op.height);
        scaled.areas[0].ops.push_back(k);
    }
    return scaled;
}

void FrameMaker::collectOps(const ControlStore& scene) {
    const std::vector<Control>& controls = scene.all();
    frame_.ops.resize(static_cast<std::size_t>(std::count_if(
        controls.begin(), controls.end(), [](const Control& c) { return isDrawn(c); })));
    std::size_t at = 0;
    for (const DrawOp::Kind layer : kLayers) {
        for (std::size_t slot = 0; slot < controls.size(); ++slot) {
            const Control& c = controls[slot];
            if (!isDrawn(c) || drawnAs(c.kind) != layer) {
                continue;
            }
            DrawOp& op = frame_.ops[at++];
            op.kind = layer;
            op.slot = slot;
            op.box = pixelBox(c, frame_.mapping);
            op.left = c.left;
            op.top = c.top;
            op.width = c.width;
            op.height = c.height;
            op.picture = c.picture.id;
            op.fill = c.fill;
            op.border = c.border;
            op.foreground = c.foreground;
            op.caption = c.caption;
            op.font = &c.font;
        }
    }
    frame_.ops.resize(at);
}

const Frame& FrameMaker::next(const ControlStore& scene, const TwipMapping& mapping,
                              bool wholeDue) {
    // A new FrameDamage starts out whole, so the first frame and a change of scale redraw
    // everything.
    if (!damage_ || !(mapping == frame_.mapping)) {
        frame_.mapping = mapping;
        frame_.window = mapping.size(clientWidth_, clientHeight_);
        damage_.emplace(frame_.window, mapping);
    }
    if (wholeDue) {
        damage_->invalidate();
    }
    const SceneChanges& changes = scene.changes();
    frame_.changes = &changes;
    frame_.showsNothingNew = std::all_of(changes.begin(), changes.end(), [&](const SceneChange& c) {
        return shownLook(scene.all()[c.slot]) == c.before;
    });
    collectOps(scene);

    const std::vector<PixelRect>& rects = damage_->areas(scene, changes);
    // Must follow areas(): wholeWindow() judges the list that call just built.
    frame_.whole = damage_->wholeWindow();
    frame_.areas.resize(rects.size());
    for (std::size_t k = 0; k < rects.size(); ++k) {
        FrameArea& area = frame_.areas[k];
        area.rect = rects[k];
        area.ops.clear();
        for (std::size_t op = 0; op < frame_.ops.size(); ++op) {
            // A box ending at x = 10 misses an area starting there; one spanning two areas is
            // listed in both.
            if (overlaps(frame_.ops[op].box, area.rect)) {
                area.ops.push_back(op);
            }
        }
    }
    return frame_;
}

}  // namespace runtime
