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

struct Point {
    double x, y;
};

// The ship's outline on a 32-unit square, nose up: a swept arrowhead with a short tail.
constexpr std::array<Point, 9> kShip{{
    {16.0, 3.5},
    {21.0, 17.0},
    {28.0, 25.0},
    {20.0, 23.0},
    {18.5, 28.0},
    {13.5, 28.0},
    {12.0, 23.0},
    {4.0, 25.0},
    {11.0, 17.0},
}};

constexpr Rgb kGround{0x30, 0x30, 0x30};
constexpr Rgb kLine{0xE8, 0xE8, 0xE8};
constexpr double kHalfLineWidth = 1.0;  // two pixels across at 32 x 32
constexpr double kDesignSide = 32.0;

double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double t =
        std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distanceToOutline(Point p, double scale) {
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < kShip.size(); ++i) {
        const Point a = kShip[i];
        const Point b = kShip[(i + 1) % kShip.size()];
        best = std::min(
            best, distanceToSegment(p, {a.x * scale, a.y * scale}, {b.x * scale, b.y * scale}));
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
    // Several samples per pixel keep the slanted strokes from looking ragged.
    constexpr int kSamples = 4;
    const double scale = side / kDesignSide;
    Image image(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
                    if (distanceToOutline(p, scale) <= kHalfLineWidth * scale) {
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
    // The raster's coverage test measures the distance to the outline, which is what a
    // stroke with round joins paints.
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kDesignSide << "\" height=\""
        << kDesignSide << "\" viewBox=\"0 0 " << kDesignSide << ' ' << kDesignSide << "\">\n"
        << "  <rect width=\"" << kDesignSide << "\" height=\"" << kDesignSide << "\" fill=\""
        << hexColour(kGround) << "\"/>\n"
        << "  <polygon fill=\"none\" stroke=\"" << hexColour(kLine) << "\" stroke-width=\""
        << 2 * kHalfLineWidth << "\" stroke-linejoin=\"round\" points=\"";
    for (std::size_t i = 0; i < kShip.size(); ++i) {
        svg << (i == 0 ? "" : " ") << kShip[i].x << ',' << kShip[i].y;
    }
    svg << "\"/>\n</svg>\n";
    return svg.str();
}

}  // namespace asset_maker
