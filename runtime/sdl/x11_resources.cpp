/*
 * Finds the density in the text of an X resource database. The text is walked line by line, each
 * name cut from its value at the first colon, and a value counts only if the whole of it parses as
 * a plausible number. The work is done on views into the caller's text; only a rejected value is
 * copied out.
 */
#include "runtime/sdl/x11_resources.h"

#include <charconv>

#include "runtime/core/display_scale.h"

namespace runtime::sdl {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<double> plausibleDensity(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the check of the end turns away
    // "96dpi", which would otherwise read as 96.
    if (error != std::errc() || end != text.data() + text.size() || !plausibleDpi(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

XftDpiSetting readXftDpi(std::string_view resources) {
    XftDpiSetting setting;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // The last line may lack its newline; npos + 1 would wrap to 0, remove nothing and loop
        // for ever.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") {
            continue;
        }
        // As the resource manager does, the last of several settings counts.
        const std::string_view value = trimmed(line.substr(colon + 1));
        setting.dpi = plausibleDensity(value);
        setting.ignored.reset();
        if (!setting.dpi) {
            setting.ignored = std::string(value);
        }
    }
    return setting;
}

std::optional<double> xftDpi(std::string_view resources) {
    return readXftDpi(resources).dpi;
}

}  // namespace runtime::sdl
