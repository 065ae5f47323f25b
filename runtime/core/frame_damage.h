#pragma once
#include <vector>

#include "runtime/core/controls.h"
#include "runtime/core/display_scale.h"

namespace runtime {

// A control's box on the window at `mapping`, as it is drawn: each edge rounded, so
// that sprites that meet in twips meet on the screen.
PixelRect pixelBox(const Control& control, const TwipMapping& mapping);

// Whether two boxes share a pixel.
bool overlaps(const PixelRect& a, const PixelRect& b);

// Which parts of the window a new frame changes: for each control the writes changed,
// where it stood and where it stands, merged where they overlap or nearly touch.
// Redrawing and sending only these is what keeps a frame in which a bullet moves from
// costing what a whole window costs.
class FrameDamage {
  public:
    // A window of `window` device pixels, drawn at `mapping`.
    explicit FrameDamage(PixelSize window, const TwipMapping& mapping = TwipMapping())
        : mapping_(mapping),
          window_{0, 0, window.width, window.height},
          slack_(mergeSlack(mapping)) {}

    // The areas of the window to redraw to show `scene`, given what changed in it since
    // the frame before; empty when nothing shown looks different, the whole window on
    // the first frame and after invalidate().
    const std::vector<PixelRect>& areas(const ControlStore& scene, const SceneChanges& changes);

    // The window lost what was drawn in it: the next frame covers all of it.
    void invalidate() { whole_ = true; }

    bool wholeWindow() const { return areas_.size() == 1 && areas_.front() == window_; }

  private:
    static long mergeSlack(const TwipMapping& mapping);
    void add(PixelRect area);

    TwipMapping mapping_;
    PixelRect window_;
    long slack_;
    bool whole_ = true;
    std::vector<PixelRect> areas_;
};

}  // namespace runtime
