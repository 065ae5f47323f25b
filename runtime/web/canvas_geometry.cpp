#include "runtime/web/canvas_geometry.h"

#include <cmath>

namespace runtime::web {

namespace {

int devicePixels(int cssPixels, double ratio) {
    return static_cast<int>(std::floor(cssPixels * ratio));
}

}  // namespace

CanvasGeometry canvasGeometry(double devicePixelRatio, PixelSize area, float clientWidth,
                              float clientHeight, CanvasFit fit) {
    // Page zoom and the screen's density both come as the pixel ratio, in steps that
    // are seldom quarters (110 %, 1.5 × 1.1); the field follows them exactly, and
    // only the fit to the viewport is the core's choice.
    const double ratio =
        devicePixelRatio > 0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1;
    double scale = 1;
    if (fit == CanvasFit::Fill && area.width > 0 && area.height > 0) {
        const PixelSize device{devicePixels(area.width, ratio), devicePixels(area.height, ratio)};
        scale = fillScale(device, clientWidth, clientHeight);
    } else {
        const DisplayMetrics page{kReferenceDpi, area, WindowFrame{}};
        scale = chooseScale(page, clientWidth, clientHeight) * ratio;
    }
    CanvasGeometry g{TwipMapping(scale), {}, 0, 0};
    g.backing = g.mapping.size(clientWidth, clientHeight);
    g.cssWidth = g.backing.width / ratio;
    g.cssHeight = g.backing.height / ratio;
    return g;
}

}  // namespace runtime::web
