#include "tools/jpeg_encoder.h"

#include <cstdio>
#include <cstdlib>
#include <span>

#include <jpeglib.h>

namespace asset_maker {

std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality) {
    // libjpeg's default error handler prints the message and exits, which suits a one-shot tool.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);  // sequential Huffman coding, i.e. baseline
    jpeg_set_quality(&cinfo, quality, TRUE);
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;  // 4:4:4, no colour bleeding into the ground
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    cinfo.optimize_coding = TRUE;  // smaller tables; still baseline

    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row;
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto first =
            image.rgb.begin() + static_cast<std::ptrdiff_t>(cinfo.next_scanline * stride);
        row.assign(first, first + static_cast<std::ptrdiff_t>(stride));
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    const std::span<const unsigned char> encoded(buffer, size);
    std::vector<std::uint8_t> bytes(encoded.begin(), encoded.end());
    std::free(buffer);  // allocated by jpeg_mem_dest
    return bytes;
}

}  // namespace asset_maker
