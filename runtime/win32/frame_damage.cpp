#include "runtime/win32/frame_damage.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace runtime::win32 {

namespace {

// Two areas are drawn as one when the one that holds both is no bigger than they are
// together plus this much: the two places of a moving sprite, or a row of the
// formation, become one area each rather than dozens.
constexpr long kMergeSlack = 32L * 32;

long area(const PixelRect& r) {
    return static_cast<long>(r.width) * r.height;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

std::optional<PixelRect> intersect(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return PixelRect{left, top, right - left, bottom - top};
}

}  // namespace

PixelRect pixelBox(const Control& control, const TwipMapping& mapping) {
    return mapping.rect(control.left, control.top, control.width, control.height);
}

FrameDamage::Look FrameDamage::lookOf(const Control& control, const TwipMapping& mapping) {
    Look look;
    look.visible = control.visible && control.kind != ControlKind::Timer;
    if (look.visible) {
        look.box = pixelBox(control, mapping);
        look.picture = control.picture;
        look.fill = control.fill;
        look.border = control.border;
        look.foreground = control.foreground;
        look.caption = control.caption;
    }
    return look;
}

void FrameDamage::invalidate(PixelSize window) {
    window_ = {0, 0, window.width, window.height};
    drawn_.clear();
}

void FrameDamage::add(PixelRect r) {
    std::optional<PixelRect> clipped = intersect(r, window_);
    if (!clipped) {
        return;
    }
    // Takes in every area it comes close to, until none is left that it does.
    for (std::size_t k = 0; k < areas_.size();) {
        const PixelRect both = unite(areas_[k], *clipped);
        if (area(both) <= area(areas_[k]) + area(*clipped) + kMergeSlack) {
            clipped = both;
            areas_[k] = areas_.back();
            areas_.pop_back();
            k = 0;
        } else {
            ++k;
        }
    }
    areas_.push_back(*clipped);
}

const std::vector<PixelRect>& FrameDamage::changes(const ControlStore& scene,
                                                   const TwipMapping& mapping) {
    const std::vector<Control>& controls = scene.all();
    areas_.clear();
    if (drawn_.size() != controls.size()) {
        drawn_.resize(controls.size());
        for (std::size_t slot = 0; slot < controls.size(); ++slot) {
            drawn_[slot] = lookOf(controls[slot], mapping);
        }
        areas_.push_back(window_);
        return areas_;
    }
    for (std::size_t slot = 0; slot < controls.size(); ++slot) {
        Look now = lookOf(controls[slot], mapping);
        Look& before = drawn_[slot];
        if (now == before) {
            continue;
        }
        if (before.visible) {
            add(before.box);
        }
        if (now.visible) {
            add(now.box);
        }
        before = std::move(now);
    }
    // Past half the window, one area costs less than many.
    const long total = std::accumulate(areas_.begin(), areas_.end(), 0L,
                                       [](long sum, const PixelRect& r) { return sum + area(r); });
    if (total * 2 > area(window_)) {
        areas_.assign(1, window_);
    }
    return areas_;
}

}  // namespace runtime::win32
