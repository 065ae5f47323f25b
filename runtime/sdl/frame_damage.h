#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "runtime/core/controls.h"
#include "runtime/core/display_scale.h"

namespace runtime::sdl {

// Which parts of the window a new frame changes: the boxes, where it stood and where
// it stands, of every control that looks different from the frame drawn before,
// merged where they overlap or nearly touch. Redrawing and sending only these is what
// keeps a frame in which a bullet moves from costing what a whole window costs.
class FrameDamage {
  public:
    // A window of `width` × `height` device pixels, drawn at `mapping`.
    FrameDamage(int width, int height, const TwipMapping& mapping = TwipMapping())
        : mapping_(mapping), window_{0, 0, width, height} {}

    // The areas of the window to redraw to show `scene`, which is remembered as drawn;
    // empty when nothing shown has changed, the whole window on the first frame and
    // after invalidate().
    const std::vector<SDL_Rect>& changes(const ControlStore& scene);

    // The window lost what was drawn in it: the next frame covers all of it.
    void invalidate() { drawn_.clear(); }

    bool wholeWindow() const;

  private:
    // What decides how a control looks; fonts and kinds do not change while it runs.
    struct Look {
        bool visible = false;
        SDL_Rect box{};
        Picture picture;
        Colour fill{}, border{}, foreground{};
        std::string caption;
    };
    Look lookOf(const Control& control) const;
    static bool sameLook(const Look& a, const Look& b);
    void add(SDL_Rect area);

    TwipMapping mapping_;
    SDL_Rect window_;
    std::vector<Look> drawn_;  // by slot; empty before the first frame
    std::vector<SDL_Rect> areas_;
};

}  // namespace runtime::sdl
