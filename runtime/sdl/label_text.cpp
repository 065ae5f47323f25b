/*
 * Turns label captions into textures and copies them to the renderer. Construction opens a font
 * for each label of the layout, so a font that fails to open throws there and not in mid-frame.
 * Each draw then looks up its slot's cached texture and goes back through the font list only when
 * caption, colour or wrap width differ.
 */
#include "runtime/sdl/label_text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/core/frame.h"
#include "runtime/core/log_text.h"
#include "runtime/sdl/descriptor_shortage.h"
#include "runtime/sdl/font_match.h"

namespace runtime::sdl {

namespace {

SdlPtr<TTF_Font> openFont(const FontChoice& choice, const std::string& shown, unsigned dpi) {
    const FontFile file = matchFont(choice, shown);
    SdlPtr<TTF_Font> font(
        TTF_OpenFontIndexDPI(file.path.c_str(), choice.points, file.index, dpi, dpi));
    if (!font) {
        const auto shortage = descriptorShortage();
        throw std::runtime_error("the font " + quoted(file.path) +
                                 " cannot be opened: " + (shortage ? *shortage : TTF_GetError()));
    }
    // Weight and slant are synthesised only where the matched file asks for it; underline and
    // strikeout come straight from the choice.
    int style = TTF_STYLE_NORMAL;
    if (file.embolden) {
        style |= TTF_STYLE_BOLD;
    }
    if (file.slant) {
        style |= TTF_STYLE_ITALIC;
    }
    if (choice.underline) {
        style |= TTF_STYLE_UNDERLINE;
    }
    if (choice.strikeout) {
        style |= TTF_STYLE_STRIKETHROUGH;
    }
    TTF_SetFontStyle(font.get(), style);
    return font;
}

}  // namespace

// The density is rounded and kept at 1 or more: 119.6 becomes 120, and 0 becomes 1.
LabelText::LabelText(SDL_Renderer* renderer, const FormLayout& layout, double dpi)
    : renderer_(renderer),
      dpi_(static_cast<unsigned>(std::lround(std::max(dpi, 1.0)))),
      captions_(layout.controls.size()) {
    for (const ControlDesign& c : layout.controls) {
        if (c.kind == ControlKind::Label) {
            fontFor(c.font, c.caption);
        }
    }
}

// The caption counts only when the face is first opened; later captions in that face reuse the
// font unchecked. The pointer stays owned by fonts_.
TTF_Font* LabelText::fontFor(const FontChoice& choice, const std::string& caption) {
    const auto open = std::find_if(fonts_.begin(), fonts_.end(),
                                   [&](const OpenFont& f) { return sameFont(f.choice, choice); });
    if (open != fonts_.end()) {
        return open->font.get();
    }
    fonts_.push_back({choice, openFont(choice, std::string(kLabelCharacters) + caption, dpi_)});
    return fonts_.back().font.get();
}

LabelText::RenderedCaption LabelText::render(const DrawOp& label, int wrapWidth) {
    RenderedCaption rendered;
    rendered.caption = label.caption;
    rendered.colour = label.foreground;
    rendered.wrapWidth = wrapWidth;
    // The key fields are already set, so an empty caption is cached without a texture and not
    // tried again. A negative width would turn huge in the cast to Uint32 below.
    if (label.caption.empty() || wrapWidth <= 0) {
        return rendered;
    }
    const SDL_Color colour{label.foreground.red, label.foreground.green, label.foreground.blue,
                           SDL_ALPHA_OPAQUE};
    const SdlPtr<SDL_Surface> surface(
        TTF_RenderUTF8_Blended_Wrapped(fontFor(*label.font, label.caption), label.caption.c_str(),
                                       colour, static_cast<Uint32>(wrapWidth)));
    if (!surface) {
        throw std::runtime_error(std::string("a caption cannot be drawn: ") + TTF_GetError());
    }
    rendered.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!rendered.texture) {
        throw std::runtime_error(std::string("a caption cannot be drawn: ") + SDL_GetError());
    }
    SDL_SetTextureBlendMode(rendered.texture.get(), SDL_BLENDMODE_BLEND);
    rendered.width = surface->w;
    rendered.height = surface->h;
    return rendered;
}

void LabelText::draw(const DrawOp& label, const SDL_Rect& box) {
    const std::size_t slot = label.slot;
    // Grown before the reference below is taken, since resizing can move the entries.
    if (slot >= captions_.size()) {
        captions_.resize(slot + 1);
    }
    RenderedCaption& cached = captions_[slot];
    // Position and height are not compared: a moved label keeps its texture, and height only
    // affects the clipping below.
    if (cached.caption != label.caption || cached.colour != label.foreground ||
        cached.wrapWidth != box.w) {
        cached = render(label, box.w);
    }
    if (!cached.texture) {
        return;
    }
    // Source and target share one size, so text is cut, not scaled: a 60 by 40 texture in an 80 by
    // 30 box copies 60 by 30.
    const SDL_Rect source{0, 0, std::min(cached.width, box.w), std::min(cached.height, box.h)};
    const SDL_Rect target{box.x, box.y, source.w, source.h};
    SDL_RenderCopy(renderer_, cached.texture.get(), &source, &target);
}

}  // namespace runtime::sdl
