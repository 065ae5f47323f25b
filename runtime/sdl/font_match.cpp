#include "runtime/sdl/font_match.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

#include "runtime/core/log_text.h"
#include "runtime/sdl/descriptor_shortage.h"
#include "runtime/sdl/font_ink.h"

namespace runtime::sdl {

namespace {

// Weights from here on are drawn bold, as fonts' own semibold faces are.
constexpr int kBoldWeight = 600;

struct FcDeleter {
    void operator()(FcConfig* p) const { FcConfigDestroy(p); }
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
    void operator()(FcFontSet* p) const { FcFontSetDestroy(p); }
    void operator()(FcCharSet* p) const { FcCharSetDestroy(p); }
};

template <typename T>
using FcPtr = std::unique_ptr<T, FcDeleter>;

// A face name as fontconfig takes it: a string of its own unsigned chars.
const FcChar8* fcString(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// The characters of a UTF-8 text; a byte that starts no character stands for itself.
FcPtr<FcCharSet> charactersOf(std::string_view text) {
    FcPtr<FcCharSet> set(FcCharSetCreate());
    if (!set) {
        throw std::runtime_error("fontconfig could not be set up");
    }
    const auto* at = reinterpret_cast<const FcChar8*>(text.data());
    int left = static_cast<int>(text.size());
    while (left > 0) {
        FcChar32 c = *at;
        const int length = FcUtf8ToUcs4(at, &c, left);
        const int used = length > 0 ? length : 1;
        FcCharSetAddChar(set.get(), c);
        at += used;
        left -= used;
    }
    return set;
}

// The characters of `wanted` that `font` lacks, as a reader can tell them: printable
// ASCII quoted, anything else by its code point.
std::string lacking(const FcCharSet* wanted, FcPattern* font) {
    FcCharSet* has = nullptr;
    const FcPtr<FcCharSet> missing(FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch
                                       ? FcCharSetSubtract(wanted, has)
                                       : FcCharSetUnion(wanted, wanted));  // all of them
    std::string ascii;
    std::string others;
    FcChar32 page[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(missing.get(), page, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(missing.get(), page, &next)) {
        for (FcChar32 offset = 0; offset < 32 * FC_CHARSET_MAP_SIZE; ++offset) {
            if ((page[offset / 32] & (1U << (offset % 32))) == 0) {
                continue;
            }
            const FcChar32 c = base + offset;
            if (c >= 0x20 && c < 0x7F) {
                ascii += static_cast<char>(c);
            } else {
                char code[16];
                std::snprintf(code, sizeof code, " U+%04X", static_cast<unsigned>(c));
                others += code;
            }
        }
    }
    if (ascii.empty()) {
        return others.empty() ? others : others.substr(1);
    }
    return "\"" + ascii + "\"" + (others.empty() ? "" : " and" + others);
}

bool hasAll(const FcCharSet* wanted, const FcPattern* font) {
    FcCharSet* has = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch &&
           FcCharSetIsSubset(wanted, has) == FcTrue;
}

// A font that says it is not scalable is a bitmap, which cannot be drawn at the
// sizes the scale asks for.
bool scalable(const FcPattern* font) {
    FcBool is = FcTrue;
    return FcPatternGetBool(font, FC_SCALABLE, 0, &is) != FcResultMatch || is == FcTrue;
}

// Why fontconfig found nothing at all: a process that has run out of descriptors
// reads no font directory and no cache, and fontconfig does not say so itself.
[[noreturn]] void failWithoutFonts(const FontChoice& choice) {
    if (const auto shortage = descriptorShortage()) {
        throw std::runtime_error("the installed fonts cannot be read: " + *shortage);
    }
    throw std::runtime_error("no font is installed to draw \"" + choice.face + "\" with");
}

FcPtr<FcPattern> wantedPattern(const FontChoice& choice) {
    FcPtr<FcPattern> pattern(FcPatternCreate());
    if (!pattern) {
        throw std::runtime_error("fontconfig could not be set up");
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, fcString(choice.face));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(choice.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, choice.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    return pattern;
}

FontFile fileOf(const FcPattern* match, const FontChoice& choice) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        failWithoutFonts(choice);
    }
    FontFile found;
    found.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    found.embolden = choice.weight >= kBoldWeight && weight < FC_WEIGHT_DEMIBOLD;
    found.slant = choice.italic && slant == FC_SLANT_ROMAN;
    return found;
}

}  // namespace

std::string boxCharacters() {
    std::string printable;
    for (char c = ' '; c < '\x7F'; ++c) {
        printable += c;
    }
    return printable;
}

FontFile matchFont(const FontChoice& choice, std::string_view text) {
    // A configuration of our own rather than fontconfig's shared one, so that nothing
    // of it outlives the look-up.
    const FcPtr<FcConfig> config(FcInitLoadConfigAndFonts());
    if (!config) {
        failWithoutFonts(choice);
    }
    const FcPtr<FcPattern> pattern = wantedPattern(choice);
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    const FcPtr<FcCharSet> wanted = charactersOf(text);

    // Every installed font, nearest first: the first that can draw the text is taken.
    FcResult result = FcResultNoMatch;
    const FcPtr<FcFontSet> sorted(
        FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
    if (!sorted || sorted->nfont == 0) {
        failWithoutFonts(choice);
    }
    // The nearest that has the characters and draws nothing, and why.
    std::optional<std::string> silent;
    for (int k = 0; k < sorted->nfont; ++k) {
        const FcPattern* font = sorted->fonts[k];
        if (scalable(font) && hasAll(wanted.get(), font)) {
            const FcPtr<FcPattern> match(
                FcFontRenderPrepare(config.get(), pattern.get(), sorted->fonts[k]));
            if (!match) {
                throw std::runtime_error("fontconfig could not be set up");
            }
            FontFile found = fileOf(match.get(), choice);
            const std::optional<std::string> shortfall = inkShortfall(found, choice.points);
            if (!shortfall) {
                return found;
            }
            if (!silent) {
                silent = quoted(found.path) + ", " + *shortfall;
            }
        }
    }
    if (silent) {
        throw std::runtime_error("no installed font for \"" + choice.face +
                                 "\" draws the characters it is to draw: the nearest that has "
                                 "them, " +
                                 *silent);
    }
    FcPattern* nearest = sorted->fonts[0];
    FcChar8* file = nullptr;
    FcPatternGetString(nearest, FC_FILE, 0, &file);
    throw std::runtime_error(
        "no installed font for \"" + choice.face +
        "\" has the characters it is to draw: the nearest, " +
        (file != nullptr ? quoted(reinterpret_cast<const char*>(file)) : "unnamed") + ", lacks " +
        lacking(wanted.get(), nearest));
}

}  // namespace runtime::sdl
