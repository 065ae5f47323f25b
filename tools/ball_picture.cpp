#include "tools/ball_picture.h"

#include <algorithm>
#include <cmath>

#include "tools/shading.h"

namespace asset_maker {
namespace {

struct Vec3 {
    double x, y, z;
};

constexpr double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 normalised(Vec3 v) {
    const double len = std::sqrt(dot(v, v));
    return {v.x / len, v.y / len, v.z / len};
}

// Screen axes: x to the right, y downwards, z towards the viewer.
struct Lighting {
    Vec3 light = normalised({-1.0, -1.0, 1.4});
    Vec3 halfway = normalised({light.x, light.y, light.z + 1.0});
    double ambient = 0.12;
    double diffuse = 0.88;
    double specular = 0.45;
    double shininess = 24.0;  // low enough that the highlight stays soft on so small a ball
};

struct Shade {
    double r, g, b;
};

// Colour of the sphere at a point of its disc, (u, v) in -1..1 from its centre.
Shade shadeAt(double u, double v, Rgb colour, const Lighting& lit) {
    const Vec3 normal{u, v, std::sqrt(std::max(0.0, 1.0 - u * u - v * v))};
    const double diffuse = lit.ambient + lit.diffuse * std::max(0.0, dot(normal, lit.light));
    const double highlight =
        lit.specular * std::pow(std::max(0.0, dot(normal, lit.halfway)), lit.shininess);
    auto channel = [&](std::uint8_t c) { return mix(c / 255.0 * diffuse, 1.0, highlight); };
    return {channel(colour.r), channel(colour.g), channel(colour.b)};
}

}  // namespace

Image drawBall(Rgb colour, int side, double diameter) {
    // Several samples per pixel give the rim a smooth edge against the black.
    constexpr int kSamples = 4;
    const Lighting lit;
    const double centre = side / 2.0;
    const double radius = diameter / 2.0;
    Image image(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            Shade sum{0.0, 0.0, 0.0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double u = (x + (sx + 0.5) / kSamples - centre) / radius;
                    const double v = (y + (sy + 0.5) / kSamples - centre) / radius;
                    if (u * u + v * v > 1.0) {
                        continue;  // black ground
                    }
                    const Shade s = shadeAt(u, v, colour, lit);
                    sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b};
                }
            }
            constexpr double kCount = kSamples * kSamples;
            image.set(x, y,
                      {toByte(sum.r / kCount), toByte(sum.g / kCount), toByte(sum.b / kCount)});
        }
    }
    return image;
}

}  // namespace asset_maker
