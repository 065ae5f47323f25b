#include "tools/png_encoder.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include <zlib.h>

#include "tools/byte_writer.h"

namespace asset_maker {
namespace {

std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib could not compress the picture");
    }
    packed.resize(size);
    return packed;
}

// A chunk is its length, its four-letter type, its data and a CRC over type and data.
void writeChunk(ByteWriter& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    ByteWriter body;
    for (const char c : type) {
        body.u8(static_cast<std::uint8_t>(c));
    }
    body.append(data);
    out.u32be(static_cast<std::uint32_t>(data.size()));
    out.append(body.bytes());
    out.u32be(static_cast<std::uint32_t>(
        crc32(0, body.bytes().data(), static_cast<uInt>(body.bytes().size()))));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ByteWriter out;
    for (const std::uint8_t b : kSignature) {
        out.u8(b);
    }

    ByteWriter header;
    header.u32be(static_cast<std::uint32_t>(image.width));
    header.u32be(static_cast<std::uint32_t>(image.height));
    header.u8(8);  // bits per channel
    header.u8(2);  // truecolour
    header.u8(0);  // deflate
    header.u8(0);  // adaptive filtering
    header.u8(0);  // not interlaced
    writeChunk(out, "IHDR", header.bytes());

    // Each scanline starts with its filter type; 0 leaves the bytes as they are.
    std::vector<std::uint8_t> raw;
    const auto stride = static_cast<std::ptrdiff_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const auto first = image.rgb.begin() + y * stride;
        raw.insert(raw.end(), first, first + stride);
    }
    writeChunk(out, "IDAT", deflate(raw));
    writeChunk(out, "IEND", {});
    return out.bytes();
}

}  // namespace asset_maker
