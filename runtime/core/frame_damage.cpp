#include "runtime/core/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace runtime {

namespace {

// Two areas are drawn as one when the one that holds both is no bigger than they are
// together plus this much, in pixels of a 96-dpi screen: the two places of a moving
// sprite, or a row of the formation, become one area each rather than dozens, at any
// scale.
constexpr double kMergeSlack = 32.0 * 32;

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

// Every pixel the control touches, so that a box whose edges fall between pixels (at
// 1.5 times, say) leaves nothing of itself behind when it moves.
PixelRect touched(const ShownLook& look, const TwipMapping& mapping) {
    return mapping.enclosing(look.left, look.top, look.width, look.height);
}

}  // namespace

PixelRect pixelBox(const Control& control, const TwipMapping& mapping) {
    return mapping.rect(control.left, control.top, control.width, control.height);
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return intersect(a, b).has_value();
}

long FrameDamage::mergeSlack(const TwipMapping& mapping) {
    return std::lround(kMergeSlack * mapping.scale() * mapping.scale());
}

void FrameDamage::add(PixelRect r) {
    std::optional<PixelRect> clipped = intersect(r, window_);
    if (!clipped) {
        return;
    }
    // Takes in every area it comes close to, until none is left that it does.
    for (std::size_t k = 0; k < areas_.size();) {
        const PixelRect both = unite(areas_[k], *clipped);
        if (area(both) <= area(areas_[k]) + area(*clipped) + slack_) {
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

const std::vector<PixelRect>& FrameDamage::areas(const ControlStore& scene,
                                                 const SceneChanges& changes) {
    areas_.clear();
    if (whole_) {
        whole_ = false;
        areas_.push_back(window_);
        return areas_;
    }
    for (const SceneChange& change : changes) {
        const ShownLook now = shownLook(scene.all()[change.slot]);
        const ShownLook& before = change.before;
        // A move too small to reach another pixel shows nothing new.
        const bool same =
            now.drawn == before.drawn &&
            (!now.drawn || (touched(now, mapping_) == touched(before, mapping_) &&
                            now.picture == before.picture && now.caption == before.caption));
        if (same) {
            continue;
        }
        if (before.drawn) {
            add(touched(before, mapping_));
        }
        if (now.drawn) {
            add(touched(now, mapping_));
        }
    }
    // Past half the window, one area costs less than many.
    const long total = std::accumulate(areas_.begin(), areas_.end(), 0L,
                                       [](long sum, const PixelRect& r) { return sum + area(r); });
    if (total * 2 > area(window_)) {
        areas_.assign(1, window_);
    }
    return areas_;
}

}  // namespace runtime
