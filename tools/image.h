#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace asset_maker {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// A picture in memory: rows top to bottom, pixels left to right, three bytes (R, G, B) each.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}

    Rgb at(int x, int y) const {
        const std::size_t i = offset(x, y);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    void set(int x, int y, Rgb c) {
        const std::size_t i = offset(x, y);
        rgb[i] = c.r;
        rgb[i + 1] = c.g;
        rgb[i + 2] = c.b;
    }

  private:
    std::size_t offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 3; }
};

}  // namespace asset_maker
