#include "runtime/core/log_text.h"

#include <cstdint>

namespace runtime {

namespace {

// The length of the UTF-8 character that starts `text`, and its code point; a length
// of 0 for a byte that starts none (a stray continuation, an overlong or cut-off
// sequence, a surrogate, a code point beyond U+10FFFF).
struct Utf8Character {
    std::size_t length = 0;
    std::uint32_t code = 0;
};

Utf8Character firstCharacter(std::string_view text) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {1, lead};
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1FU;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0FU;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07U;
        lowest = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) {
        return {};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return {};
        }
        code = (code << 6) | (byte(k) & 0x3FU);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {length, code};
}

bool isControl(std::uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// `prefix` and the value's last `digits` hexadecimal digits, upper case.
std::string hexEscape(std::string_view prefix, std::uint32_t value, int digits) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string escape(prefix);
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        escape += kHex[(value >> shift) & 0xFU];
    }
    return escape;
}

std::string escapeControl(std::uint32_t code) {
    switch (code) {
        case '\n':
            return "\\n";
        case '\t':
            return "\\t";
        case '\r':
            return "\\r";
        default:
            return code < 0x80 ? hexEscape("\\x", code, 2) : hexEscape("\\u", code, 4);
    }
}

std::string escaped(std::string_view text, bool quotesToo) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Character c = firstCharacter(text);
        if (c.length == 0) {
            out += hexEscape("\\x", static_cast<unsigned char>(text.front()), 2);
            text.remove_prefix(1);
            continue;
        }
        if (isControl(c.code)) {
            out += escapeControl(c.code);
        } else if (quotesToo && (c.code == '"' || c.code == '\\')) {
            out += '\\';
            out += static_cast<char>(c.code);
        } else {
            out += text.substr(0, c.length);
        }
        text.remove_prefix(c.length);
    }
    return out;
}

}  // namespace

std::string quoted(std::string_view value) {
    // Appended rather than prepended: g++ 12's -Wrestrict takes the insert at the front
    // of a temporary for an overlapping copy (mingw-w64's release build).
    std::string out = "\"";
    out += escaped(value, true);
    out += '"';
    return out;
}

std::string printableLine(std::string_view line) {
    return escaped(line, false);
}

}  // namespace runtime
