#include "tools/icon_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>

#include "tools/shading.h"

namespace asset_maker {
namespace {

struct Circle {
    double x, y, radius;  // of the line's middle
};

// On a 32-unit square, laid out on the 16-pixel icon's grid (two units a pixel), so
// that at 16 and 32 pixels each ring spans whole pixels and the gaps between them are
// whole pixels too: the row's rings are 4 pixels across at 16, the player's 8.
constexpr std::array<Circle, 4> kBalls{{
    {6.0, 6.0, 3.0},
    {16.0, 6.0, 3.0},
    {26.0, 6.0, 3.0},
    {16.0, 22.0, 7.0},
}};

constexpr Rgb kGround{0x30, 0x30, 0x30};
constexpr Rgb kLine{0xE8, 0xE8, 0xE8};
constexpr double kHalfLineWidth = 1.0;  // two pixels across at 32 x 32, one at 16
constexpr double kDesignSide = 32.0;

double distanceToOutline(double x, double y, double scale) {
    double best = std::numeric_limits<double>::max();
    for (const Circle& c : kBalls) {
        best = std::min(best,
                        std::abs(std::hypot(x - c.x * scale, y - c.y * scale) - c.radius * scale));
    }
    return best;
}

std::uint8_t blend(std::uint8_t under, std::uint8_t over, double amount) {
    return toByte(mix(under / 255.0, over / 255.0, amount));
}

std::string hexColour(Rgb c) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t channel : {c.r, c.g, c.b}) {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 0x0F];
    }
    return text;
}

}  // namespace

Image drawIcon(int side) {
    // At the small sizes a pixel is line or ground, by where its middle falls, so that
    // the rings stay sharp where a desktop shows them pixel for pixel (menus, title
    // bars, task bars); from 48 pixels up, many samples a pixel smooth the curves.
    constexpr int kLargestSharp = 32;
    const int kSamples = side <= kLargestSharp ? 1 : 8;
    const double scale = side / kDesignSide;
    Image image(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    if (distanceToOutline(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples,
                                          scale) <= kHalfLineWidth * scale) {
                        ++covered;
                    }
                }
            }
            const double amount = covered / static_cast<double>(kSamples * kSamples);
            image.set(x, y,
                      {blend(kGround.r, kLine.r, amount), blend(kGround.g, kLine.g, amount),
                       blend(kGround.b, kLine.b, amount)});
        }
    }
    return image;
}

std::string drawIconSvg() {
    // The raster's coverage test measures the distance to each circle, which is what
    // a stroke of that width paints.
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kDesignSide << "\" height=\""
        << kDesignSide << "\" viewBox=\"0 0 " << kDesignSide << ' ' << kDesignSide << "\">\n"
        << "  <rect width=\"" << kDesignSide << "\" height=\"" << kDesignSide << "\" fill=\""
        << hexColour(kGround) << "\"/>\n"
        << "  <g fill=\"none\" stroke=\"" << hexColour(kLine) << "\" stroke-width=\""
        << 2 * kHalfLineWidth << "\">\n";
    for (const Circle& c : kBalls) {
        svg << "    <circle cx=\"" << c.x << "\" cy=\"" << c.y << "\" r=\"" << c.radius << "\"/>\n";
    }
    svg << "  </g>\n</svg>\n";
    return svg.str();
}

}  // namespace asset_maker
