#pragma once
#include <limits>
#include <span>

namespace runtime {

// How big the form is drawn on a screen. Twips are a physical unit, 1440 to the
// inch; the scale is device pixels per pixel of a 96-dpi screen, where a twip is a
// fifteenth of a pixel. Every back end takes its scale from here and supplies only
// what its platform knows: the screen's density, its usable area, the window's frame.

inline constexpr double kTwipsPerInch = 1440;
inline constexpr double kReferenceDpi = 96;
inline constexpr double kPointsPerInch = 72;
// Every value of the layout is a multiple of 15 twips, one pixel at 96 dpi, so a
// scale in quarters keeps the layout's edges on whole pixels at 1, 2 and 3 and on
// quarter pixels between them.
inline constexpr double kScaleStep = 0.25;
// The densities a screen can be taken to have. A setting outside them is a mistake
// (a typed "1" for 100 percent, a stray exponent), not a screen: it is ignored and
// the reference density used, rather than a window of a few pixels or of millions.
inline constexpr double kLowestDpi = 24;
inline constexpr double kHighestDpi = 1000;
// How far from the window's corner a pixel coordinate may stand. Sprites may be placed
// anywhere a single-precision twip reaches; beyond this they are off every screen, and
// are drawn as far out as this, where the sum or difference of two such coordinates
// still fits an int.
inline constexpr int kPixelLimit = 1 << 24;

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The frame a window manager puts around the client area, in device pixels.
struct WindowFrame {
    int left = 0, right = 0, top = 0, bottom = 0;
};

struct DisplayMetrics {
    double dpi = kReferenceDpi;  // of the screen the window is on
    PixelSize usableArea;        // the screen less its panels; 0 × 0 when unknown
    WindowFrame frame;
    // The densest setting the system offers, where it has one: a density above it
    // (a value written where the settings do not reach) is taken as this one.
    double largestDpi = std::numeric_limits<double>::infinity();
};

// Twips to device pixels at one scale. Edges are rounded, not sizes, so that
// sprites that meet in twips meet on the screen, with no gap and no overlap.
class TwipMapping {
  public:
    explicit TwipMapping(double scale = 1) : scale_(scale) {}

    double scale() const { return scale_; }
    double pixels(float twips) const;  // unrounded
    int edge(float twips) const;
    PixelRect rect(float left, float top, float width, float height) const;
    PixelSize size(float width, float height) const;
    // The whole pixels that a box touches at all, its edges rounded outward: what a
    // partial redraw has to cover.
    PixelRect enclosing(float left, float top, float width, float height) const;
    // The density the scale stands for: what fonts given in points are laid out at.
    double dpi() const { return scale_ * kReferenceDpi; }
    // A font's size in device pixels: the score's 18 points are 24 pixels at 1, 48 at 2.
    double fontPixels(double points) const { return points * dpi() / kPointsPerInch; }

    friend bool operator==(const TwipMapping&, const TwipMapping&) = default;

  private:
    double scale_;
};

// A whole number of pixels, already rounded, as an int: held to ±kPixelLimit, a NaN
// taken as 0, so that no place, however far out, converts out of an int's range.
int wholePixels(double rounded);

// Whether a density is one a screen can have: a finite number from kLowestDpi to
// kHighestDpi.
bool plausibleDpi(double dpi);

// The screen's density as a scale, snapped to the nearest quarter; 1 when unknown or
// not plausible.
double scaleForDpi(double dpi);

// The scale for a client area of `clientWidth` × `clientHeight` twips: the screen's
// density (at most the system's largest), lowered in quarters (below 1 if need be)
// until the window with its frame fits the usable area.
double chooseScale(const DisplayMetrics& display, float clientWidth, float clientHeight);

// The scale at which a client area of `clientWidth` × `clientHeight` twips is as large
// as `area` (device pixels) allows, to the device pixel rather than in quarters: for
// a field that fills a phone's or a tablet's screen, growing with it as well as
// shrinking. 1 when the area is unknown.
double fillScale(PixelSize area, float clientWidth, float clientHeight);

// Of the scales pictures were made at (ascending), the one to draw at `scale`: the
// nearest not smaller, filtered down, else the largest.
int pictureScaleFor(double scale, std::span<const int> madeAt);

// The scale of one window, followed as it moves from screen to screen. A back end
// passes in what it knows of the screen the window is on whenever that may have
// changed (the window shown, its frame known, the window moved to another screen),
// and resizes and redraws the window when the scale changes.
class WindowScale {
  public:
    WindowScale(float clientWidth, float clientHeight, const DisplayMetrics& display);

    // True when the window is to be drawn at another scale from now on.
    bool rescale(const DisplayMetrics& display);

    const TwipMapping& mapping() const { return mapping_; }
    // The client area in device pixels at the current scale.
    PixelSize client() const { return mapping_.size(clientWidth_, clientHeight_); }

  private:
    float clientWidth_;
    float clientHeight_;
    TwipMapping mapping_;
};

}  // namespace runtime
