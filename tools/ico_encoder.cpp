#include "tools/ico_encoder.h"

#include "tools/byte_writer.h"

namespace asset_maker {
namespace {

constexpr std::uint32_t kDirSize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;

// DIB rows are padded to whole 32-bit words.
constexpr std::uint32_t paddedRow(std::uint32_t bytes) {
    return (bytes + 3u) & ~3u;
}

}  // namespace

std::vector<std::uint8_t> encodeIco(const Image& image) {
    const auto width = static_cast<std::uint32_t>(image.width);
    const auto height = static_cast<std::uint32_t>(image.height);
    const std::uint32_t colourRow = paddedRow(width * 3);
    const std::uint32_t maskRow = paddedRow((width + 7) / 8);
    const std::uint32_t pixelBytes = (colourRow + maskRow) * height;

    ByteWriter out;
    // ICONDIR: reserved, type 1 = icon, one image.
    out.u16le(0);
    out.u16le(1);
    out.u16le(1);
    // ICONDIRENTRY; a width or height of 256 would be written as 0.
    out.u8(width);
    out.u8(height);
    out.u8(0);  // no palette
    out.u8(0);
    out.u16le(1);   // planes
    out.u16le(24);  // bits per pixel
    out.u32le(kInfoHeaderSize + pixelBytes);
    out.u32le(kDirSize + kEntrySize);
    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows together.
    out.u32le(kInfoHeaderSize);
    out.u32le(width);
    out.u32le(height * 2);
    out.u16le(1);
    out.u16le(24);
    out.u32le(0);  // BI_RGB
    out.u32le(pixelBytes);
    out.u32le(0);
    out.u32le(0);
    out.u32le(0);
    out.u32le(0);
    // Colour rows bottom-up, blue-green-red.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.at(x, y);
            out.u8(c.b);
            out.u8(c.g);
            out.u8(c.r);
        }
        for (std::uint32_t pad = width * 3; pad < colourRow; ++pad) {
            out.u8(0);
        }
    }
    // AND mask all clear: every pixel is opaque.
    for (std::uint32_t i = 0; i < maskRow * height; ++i) {
        out.u8(0);
    }
    return out.bytes();
}

}  // namespace asset_maker
