#pragma once
#include <cstdint>
#include <vector>

namespace asset_maker {

// Appends fixed-width integers to a byte buffer in the order a file format asks for.
class ByteWriter {
  public:
    void u8(std::uint32_t v) { bytes_.push_back(static_cast<std::uint8_t>(v & 0xFFu)); }
    void u16le(std::uint32_t v) {
        u8(v);
        u8(v >> 8);
    }
    void u32le(std::uint32_t v) {
        u16le(v);
        u16le(v >> 16);
    }
    void u32be(std::uint32_t v) {
        u8(v >> 24);
        u8(v >> 16);
        u8(v >> 8);
        u8(v);
    }
    void append(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace asset_maker
