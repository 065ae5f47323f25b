/*
 * Turns the form's twips into device pixels and picks the scale to do it at. The screen's metrics
 * go through chooseScale, which starts from the density and steps down until the window fits;
 * WindowScale keeps the result as a TwipMapping and replaces it on rescale. Every conversion to
 * whole pixels ends in wholePixels, so far-off positions still give an int.
 */
#include "runtime/core/display_scale.h"

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {

constexpr double kTwipsAtReference = kTwipsPerInch / kReferenceDpi;  // 15

// Halves go up on both sides of zero: -0.5 gives 0, where std::round would give -1.
int roundHalfUp(double pixels) {
    return wholePixels(std::floor(pixels + 0.5));
}

bool fits(const DisplayMetrics& display, PixelSize client) {
    const PixelSize area = display.usableArea;
    // With the area unknown everything fits, so chooseScale keeps the density's scale.
    if (area.width <= 0 || area.height <= 0) {
        return true;
    }
    const WindowFrame& f = display.frame;
    return client.width + f.left + f.right <= area.width &&
           client.height + f.top + f.bottom <= area.height;
}

}  // namespace

double TwipMapping::pixels(float twips) const {
    return static_cast<double>(twips) * scale_ / kTwipsAtReference;
}

int TwipMapping::edge(float twips) const {
    return roundHalfUp(pixels(twips));
}

PixelRect TwipMapping::rect(float left, float top, float width, float height) const {
    const int x = edge(left);
    const int y = edge(top);
    // At scale 1.25, a box 30 twips wide at left 30 has edges 2.5 and 5, rounded to 3 and 5: 2
    // pixels wide, though size() gives 3 for the same width.
    return {x, y, edge(left + width) - x, edge(top + height) - y};
}

PixelSize TwipMapping::size(float width, float height) const {
    return {edge(width), edge(height)};
}

PixelRect TwipMapping::enclosing(float left, float top, float width, float height) const {
    const int x = wholePixels(std::floor(pixels(left)));
    const int y = wholePixels(std::floor(pixels(top)));
    const int right = wholePixels(std::ceil(pixels(left + width)));
    const int bottom = wholePixels(std::ceil(pixels(top + height)));
    return {x, y, right - x, bottom - y};
}

int wholePixels(double rounded) {
    constexpr auto limit = static_cast<double>(kPixelLimit);
    // Tested first because clamp would pass a NaN through to the cast.
    if (std::isnan(rounded)) {
        return 0;
    }
    return static_cast<int>(std::clamp(rounded, -limit, limit));
}

bool plausibleDpi(double dpi) {
    // Written so that a NaN fails too.
    return dpi >= kLowestDpi && dpi <= kHighestDpi;
}

double scaleForDpi(double dpi) {
    if (!plausibleDpi(dpi)) {
        return 1;
    }
    // 110 dpi is 1.146, or 4.58 steps, which rounds to 5 and gives 1.25.
    const double snapped = std::round(dpi / kReferenceDpi / kScaleStep) * kScaleStep;
    return std::max(snapped, kScaleStep);
}

double chooseScale(const DisplayMetrics& display, float clientWidth, float clientHeight) {
    // Written so that a NaN stays one, and is ignored.
    double scale = scaleForDpi(display.largestDpi < display.dpi ? display.largestDpi : display.dpi);
    // Quarters are exact in binary, so the steps land on kScaleStep, where the loop stops even if
    // the window still does not fit.
    while (scale > kScaleStep &&
           !fits(display, TwipMapping(scale).size(clientWidth, clientHeight))) {
        scale -= kScaleStep;
    }
    return scale;
}

double fillScale(PixelSize area, float clientWidth, float clientHeight) {
    if (area.width <= 0 || area.height <= 0 || !(clientWidth > 0) || !(clientHeight > 0)) {
        return 1;
    }
    const double byWidth = area.width * kTwipsAtReference / clientWidth;
    const double byHeight = area.height * kTwipsAtReference / clientHeight;
    // The side that bounds the scale comes out at the area's own pixels, the other at
    // most at them: sizes are rounded to the nearest pixel, and the area's are whole.
    return std::min(byWidth, byHeight);
}

int pictureScaleFor(double scale, std::span<const int> madeAt) {
    // The first match is the nearest only because madeAt ascends: from 1, 2, 3, a scale of 1.25
    // takes 2.
    const auto fit =
        std::find_if(madeAt.begin(), madeAt.end(), [scale](int made) { return made >= scale; });
    if (fit != madeAt.end()) {
        return *fit;
    }
    return madeAt.empty() ? 1 : madeAt.back();
}

WindowScale::WindowScale(float clientWidth, float clientHeight, const DisplayMetrics& display)
    : clientWidth_(clientWidth),
      clientHeight_(clientHeight),
      mapping_(chooseScale(display, clientWidth, clientHeight)) {}

bool WindowScale::rescale(const DisplayMetrics& display) {
    const TwipMapping chosen(chooseScale(display, clientWidth_, clientHeight_));
    if (chosen == mapping_) {
        return false;
    }
    mapping_ = chosen;
    return true;
}

}  // namespace runtime
