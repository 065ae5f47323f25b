#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/controls.h"
#include "runtime/core/display_scale.h"
#include "runtime/core/form_layout.h"
#include "runtime/core/frame_damage.h"

namespace runtime {

// One thing the window shows, in device pixels: a painter draws it with its platform's
// calls and asks nothing more of the scene.
struct DrawOp {
    enum class Kind { Picture, Shape, Label };

    Kind kind = Kind::Picture;
    // The control's, for a painter that keeps what it made of one (a label's text).
    std::size_t slot = 0;
    PixelRect box;
    float left = 0, top = 0, width = 0, height = 0;  // twips: the box at any scale
    int picture = -1;                                // Picture: which of the form's pictures
    Colour fill{}, border{};                         // Shape: a filled rectangle with its border
    Colour foreground{};                             // Label: the text's colour, on no background
    std::string caption;                             // Label
    const FontChoice* font = nullptr;  // Label: the layout's, the same for the whole run
};

// A part of the window to redraw: filled with the background, then the operations that
// reach into it drawn in order over it, clipped to it.
struct FrameArea {
    PixelRect rect;
    std::vector<std::size_t> ops;  // indexes into Frame::ops, in stacking order
};

// What a back end shows of the scene at one moment.
struct Frame {
    TwipMapping mapping;                      // the scale the boxes are at
    PixelSize window;                         // the client area at that scale
    float clientWidth = 0, clientHeight = 0;  // the client area in twips
    Colour background{};
    // Everything the window shows, in stacking order, each over those before it: the
    // pictures, then the shapes, then the labels, each layer in the form's order. For a
    // painter that redraws the whole window every time.
    std::vector<DrawOp> ops;
    // What changed on the screen since the frame before: none when nothing shown looks
    // different; the whole window, as one area, on the first frame, after the window
    // was exposed and at a new scale.
    std::vector<FrameArea> areas;
    bool whole = false;
    // Every control written since the frame before looks as it did then: a frame of
    // the whole window again, or of nothing.
    bool showsNothingNew = false;
    // What the store recorded since the frame before, for a back end that records frames.
    const SceneChanges* changes = nullptr;

    bool empty() const { return areas.empty(); }
};

// The same scene at another scale, due whole: for a back end whose window is drawn
// again at a new scale while a box keeps the loop from making frames.
Frame frameAtScale(const Frame& frame, const TwipMapping& mapping);

// Whether two fonts are the same face at the same size and style.
bool sameFont(const FontChoice& a, const FontChoice& b);

// Turns what the store changed into frames, one after another, for one window.
class FrameMaker {
  public:
    explicit FrameMaker(const FormLayout& layout);

    // The frame that shows `scene` at `mapping`. `wholeDue` asks for the whole window
    // (the first frame, a window the display exposed); a scale other than the last
    // frame's makes it whole too.
    const Frame& next(const ControlStore& scene, const TwipMapping& mapping, bool wholeDue);

  private:
    void collectOps(const ControlStore& scene);

    float clientWidth_;
    float clientHeight_;
    std::optional<FrameDamage> damage_;
    Frame frame_;
};

}  // namespace runtime
