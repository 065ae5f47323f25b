#pragma once
#include "runtime/core/display_scale.h"

namespace runtime::web {

// How big the play field's canvas is in a page. A CSS pixel is the browser's pixel
// of a 96-dpi screen, so the field is its 705 × 632 CSS pixels at scale 1, fitted to a
// smaller viewport by the core's rule as on a small screen; its backing store has the
// device's pixels under that, so that it is drawn crisp at any pixel ratio or zoom.
struct CanvasGeometry {
    TwipMapping mapping;  // twips to backing-store pixels
    PixelSize backing;    // the canvas's own width and height: the field's, or a few more
    double cssWidth = 0;  // its size on the page
    double cssHeight = 0;
};

enum class CanvasFit {
    // As a window on a desktop screen: the layout's size, lowered in quarters to fit.
    InQuarters,
    // On a touch screen: as large as the area allows, to the device pixel.
    Fill,
};

// `area` is the page's room for the field in CSS pixels; the field is never larger,
// and a room of no pixels has none.
CanvasGeometry canvasGeometry(double devicePixelRatio, PixelSize area, float clientWidth,
                              float clientHeight, CanvasFit fit = CanvasFit::InQuarters);

}  // namespace runtime::web
