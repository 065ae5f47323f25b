// Draws the game's pictures and writes them as the files kept in assets/.
// Usage: make_assets <output directory>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ball_picture.h"
#include "tools/ico_encoder.h"
#include "tools/icon_picture.h"
#include "tools/jpeg_encoder.h"
#include "tools/png_encoder.h"

namespace {

using asset_maker::Rgb;

struct Ball {
    std::string_view file;
    Rgb colour;
};

constexpr std::array<Ball, 4> kBalls{{
    {"grey_ball.jpg", {0xB4, 0xB4, 0xB4}},
    {"teal_ball.jpg", {0x10, 0xA8, 0xA0}},
    {"yellow_ball.jpg", {0xF0, 0xD0, 0x18}},
    {"green_ball.jpg", {0x38, 0xC0, 0x30}},
}};
constexpr int kBallSide = 50;
constexpr double kBallDiameter = 46.0;
// Drawn again at these multiples for screens of two and three times the density, so
// that a ball there is as crisp as on a 96-dpi screen, not a 50-pixel one blown up.
constexpr std::array<int, 3> kBallScales{1, 2, 3};
constexpr int kJpegQuality = 95;
constexpr int kIconSide = 32;
// The sizes a desktop asks its icon theme for, from menus to software centres.
constexpr std::array<int, 7> kThemeIconSides{16, 24, 32, 48, 64, 128, 256};
// The sizes a phone asks an installed page for: its home screen's and its splash's.
constexpr std::array<int, 2> kPageIconSides{192, 512};

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    std::cout << path.string() << " (" << bytes.size() << " bytes)\n";
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The icon theme's own layout, so that installing copies the folder as it is.
std::filesystem::path themeIconPath(const std::filesystem::path& dir, const std::string& size,
                                    std::string_view extension) {
    const std::filesystem::path folder = dir / "hicolor" / size / "apps";
    std::filesystem::create_directories(folder);
    return folder / ("zarnok" + std::string(extension));
}

// grey_ball.jpg at 1, grey_ball_2x.jpg at 2, ...
std::string scaledName(std::string_view file, int scale) {
    if (scale == 1) {
        return std::string(file);
    }
    const std::size_t dot = file.rfind('.');
    std::string name(file.substr(0, dot));
    name += '_';
    name += std::to_string(scale);
    name += 'x';
    name += file.substr(dot);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_assets <output directory>\n";
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        for (const Ball& ball : kBalls) {
            for (const int scale : kBallScales) {
                const auto image =
                    asset_maker::drawBall(ball.colour, kBallSide * scale, kBallDiameter * scale);
                writeFile(dir / scaledName(ball.file, scale),
                          asset_maker::encodeJpeg(image, kJpegQuality));
            }
        }
        const auto icon = asset_maker::drawIcon(kIconSide);
        writeFile(dir / "icon.ico", asset_maker::encodeIco(icon));
        writeFile(dir / "icon.png", asset_maker::encodePng(icon));
        for (const int side : kThemeIconSides) {
            const std::string size = std::to_string(side) + "x" + std::to_string(side);
            writeFile(themeIconPath(dir, size, ".png"),
                      asset_maker::encodePng(asset_maker::drawIcon(side)));
        }
        writeFile(themeIconPath(dir, "scalable", ".svg"), asset_maker::drawIconSvg());
        for (const int side : kPageIconSides) {
            writeFile(dir / ("icon_" + std::to_string(side) + ".png"),
                      asset_maker::encodePng(asset_maker::drawIcon(side)));
        }
    } catch (const std::exception& e) {
        std::cerr << "make_assets: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
