#include "runtime/web/canvas_geometry.h"

#include <cmath>

namespace runtime::web {

CanvasGeometry canvasGeometry(double devicePixelRatio, PixelSize viewport, float clientWidth,
                              float clientHeight) {
    // Page zoom and the screen's density both come as the pixel ratio, in steps that
    // are seldom quarters (110 %, 1.5 × 1.1); the field follows them exactly, and
    // only the fit to the viewport is the core's choice in quarters.
    const double ratio = plausibleDpi(devicePixelRatio * kReferenceDpi) ? devicePixelRatio : 1;
    const DisplayMetrics page{kReferenceDpi, viewport, WindowFrame{}};
    const double fit = chooseScale(page, clientWidth, clientHeight);
    CanvasGeometry g{TwipMapping(fit * ratio), {}, 0, 0};
    g.backing = g.mapping.size(clientWidth, clientHeight);
    g.cssWidth = g.backing.width / ratio;
    g.cssHeight = g.backing.height / ratio;
    return g;
}

}  // namespace runtime::web
