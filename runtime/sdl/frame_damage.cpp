#include "runtime/sdl/frame_damage.h"

#include <numeric>
#include <tuple>

namespace runtime::sdl {

namespace {

// Two areas are drawn as one when the one that holds both is no bigger than they are
// together plus this much: the two places of a moving sprite, or a row of the
// formation, become one area each rather than dozens.
constexpr long kMergeSlack = 32L * 32;

long area(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return std::tie(a.x, a.y, a.w, a.h) == std::tie(b.x, b.y, b.w, b.h);
}

}  // namespace

FrameDamage::Look FrameDamage::lookOf(const Control& control) const {
    Look look;
    look.visible = control.visible && control.kind != ControlKind::Timer;
    if (look.visible) {
        // Every pixel the control touches, so that a box whose edges fall between
        // pixels (at 1.5 times, say) leaves nothing of itself behind when it moves.
        const PixelRect r =
            mapping_.enclosing(control.left, control.top, control.width, control.height);
        look.box = {r.x, r.y, r.width, r.height};
        look.picture = control.picture;
        look.fill = control.fill;
        look.border = control.border;
        look.foreground = control.foreground;
        look.caption = control.caption;
    }
    return look;
}

bool FrameDamage::sameLook(const Look& a, const Look& b) {
    return a.visible == b.visible && sameRect(a.box, b.box) && a.picture == b.picture &&
           a.fill == b.fill && a.border == b.border && a.foreground == b.foreground &&
           a.caption == b.caption;
}

bool FrameDamage::wholeWindow() const {
    return areas_.size() == 1 && sameRect(areas_.front(), window_);
}

void FrameDamage::add(SDL_Rect r) {
    SDL_Rect clipped{};
    if (!SDL_IntersectRect(&r, &window_, &clipped)) {
        return;
    }
    // Takes in every area it comes close to, until none is left that it does.
    for (std::size_t k = 0; k < areas_.size();) {
        const SDL_Rect both = unite(areas_[k], clipped);
        if (area(both) <= area(areas_[k]) + area(clipped) + kMergeSlack) {
            clipped = both;
            areas_[k] = areas_.back();
            areas_.pop_back();
            k = 0;
        } else {
            ++k;
        }
    }
    areas_.push_back(clipped);
}

const std::vector<SDL_Rect>& FrameDamage::changes(const ControlStore& scene) {
    const std::vector<Control>& controls = scene.all();
    areas_.clear();
    if (drawn_.size() != controls.size()) {
        drawn_.resize(controls.size());
        for (std::size_t slot = 0; slot < controls.size(); ++slot) {
            drawn_[slot] = lookOf(controls[slot]);
        }
        areas_.push_back(window_);
        return areas_;
    }
    for (std::size_t slot = 0; slot < controls.size(); ++slot) {
        Look now = lookOf(controls[slot]);
        Look& before = drawn_[slot];
        if (sameLook(now, before)) {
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
                                       [](long sum, const SDL_Rect& r) { return sum + area(r); });
    if (total * 2 > area(window_)) {
        areas_.assign(1, window_);
    }
    return areas_;
}

}  // namespace runtime::sdl
