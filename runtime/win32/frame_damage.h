#pragma once
#include <string>
#include <vector>

#include "runtime/core/controls.h"
#include "runtime/core/display_scale.h"

namespace runtime::win32 {

// A control's box on the window at a scale, its edges rounded outward by the core's rule.
PixelRect pixelBox(const Control& control, const TwipMapping& mapping);

// Which parts of the window a new frame changes: where each control that looks
// different stood and where it stands now, merged where they overlap or nearly touch,
// so that a frame in which a bullet moves redraws and sends a few small areas.
class FrameDamage {
  public:
    explicit FrameDamage(PixelSize window) : window_{0, 0, window.width, window.height} {}

    // The areas to redraw to show `scene`, which is remembered as drawn; empty when
    // nothing shown has changed, the whole window on the first frame and after
    // invalidate().
    const std::vector<PixelRect>& changes(const ControlStore& scene, const TwipMapping& mapping);

    // What was drawn is gone or drawn at another scale: the next frame covers it all.
    void invalidate(PixelSize window);

  private:
    struct Look {
        bool visible = false;
        PixelRect box{};
        Picture picture;
        Colour fill{}, border{}, foreground{};
        std::string caption;
        friend bool operator==(const Look&, const Look&) = default;
    };
    static Look lookOf(const Control& control, const TwipMapping& mapping);
    void add(PixelRect area);

    PixelRect window_;
    std::vector<Look> drawn_;  // by slot; empty before the first frame
    std::vector<PixelRect> areas_;
};

}  // namespace runtime::win32
