#include "runtime/sdl/font_match.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <stdexcept>

namespace runtime::sdl {

namespace {

// Weights from here on are drawn bold, as fonts' own semibold faces are.
constexpr int kBoldWeight = 600;

struct FcDeleter {
    void operator()(FcConfig* p) const { FcConfigDestroy(p); }
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

template <typename T>
using FcPtr = std::unique_ptr<T, FcDeleter>;

// A face name as fontconfig takes it: a string of its own unsigned chars.
const FcChar8* fcString(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

}  // namespace

FontFile matchFont(const FontChoice& choice) {
    // A configuration of our own rather than fontconfig's shared one, so that nothing
    // of it outlives the look-up.
    const FcPtr<FcConfig> config(FcInitLoadConfigAndFonts());
    const FcPtr<FcPattern> pattern(FcPatternCreate());
    if (!config || !pattern) {
        throw std::runtime_error("fontconfig could not be set up");
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, fcString(choice.face));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(choice.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, choice.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    const FcPtr<FcPattern> match(FcFontMatch(config.get(), pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        throw std::runtime_error("no font is installed to draw \"" + choice.face + "\" with");
    }
    FontFile found;
    found.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
    found.embolden = choice.weight >= kBoldWeight && weight < FC_WEIGHT_DEMIBOLD;
    found.slant = choice.italic && slant == FC_SLANT_ROMAN;
    return found;
}

}  // namespace runtime::sdl
