#include "runtime/web/canvas_geometry.h"

#include <algorithm>
#include <cmath>

namespace runtime::web {

namespace {

int devicePixels(int cssPixels, double ratio) {
    return wholePixels(std::floor(cssPixels * ratio));
}

// Chromium lays a page out in 64ths of a CSS pixel. A canvas whose size in CSS pixels
// is no whole number of them (1022 pixels at ratio 3 are 340.666... CSS pixels) is
// shown a hair's breadth off its own size, and so resampled: a row of the field dropped
// or doubled. The canvas takes the few pixels more, black ones past the field's edge,
// that make its CSS size exact: at most two at ratio 3, none at 2; none where the room
// or a few CSS pixels do not allow them.
constexpr double kLayoutUnitsPerCssPixel = 64;
constexpr double kMostCssPixelsAdded = 4;

int exactBacking(int pixels, double ratio, int room) {
    const int most = std::min(room, pixels + static_cast<int>(kMostCssPixelsAdded * ratio));
    for (int size = pixels; size <= most; ++size) {
        const double units = size / ratio * kLayoutUnitsPerCssPixel;
        if (std::abs(units - std::round(units)) < 1e-6) {
            return size;
        }
    }
    return pixels;
}

}  // namespace

CanvasGeometry canvasGeometry(double devicePixelRatio, PixelSize area, float clientWidth,
                              float clientHeight, CanvasFit fit) {
    // Page zoom and the screen's density both come as the pixel ratio, in steps that
    // are seldom quarters (110 %, 1.5 × 1.1); the field follows them exactly, and
    // only the fit to the viewport is the core's choice.
    const double ratio = plausibleDpi(devicePixelRatio * kReferenceDpi) ? devicePixelRatio : 1;
    CanvasGeometry g;
    const PixelSize room{devicePixels(std::max(area.width, 0), ratio),
                         devicePixels(std::max(area.height, 0), ratio)};
    const DisplayMetrics page{kReferenceDpi, area, WindowFrame{}};
    const double inQuarters = chooseScale(page, clientWidth, clientHeight);
    const PixelSize quartered = TwipMapping(inQuarters).size(clientWidth, clientHeight);
    if (room.width <= 0 || room.height <= 0) {
        // No room at all (a viewport of a pixel or two, less the field's frame): no field.
        g.mapping = TwipMapping(0);
        g.backing = {0, 0};
    } else if (fit == CanvasFit::Fill || quartered.width > area.width ||
               quartered.height > area.height) {
        // As large as the room allows; also a room smaller than the smallest quarter
        // leaves the field, which is never drawn larger than its room.
        g.mapping = TwipMapping(fillScale(room, clientWidth, clientHeight));
        const PixelSize field = g.mapping.size(clientWidth, clientHeight);
        g.backing = {exactBacking(field.width, ratio, room.width),
                     exactBacking(field.height, ratio, room.height)};
    } else {
        g.mapping = TwipMapping(inQuarters * ratio);
        g.backing = g.mapping.size(clientWidth, clientHeight);
    }
    g.cssWidth = g.backing.width / ratio;
    g.cssHeight = g.backing.height / ratio;
    return g;
}

}  // namespace runtime::web
