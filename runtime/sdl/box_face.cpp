/*
 * Builds the inside of a message box once, in the constructor: it finds and opens a font, measures
 * and renders the strings, then has layOutBox place them. Keys and clicks afterwards only move two
 * pressed flags, from which draw() picks the button's colour, while dismissedBy() tells its caller
 * whether the box is answered and whether to draw again. Positions are kept relative to the box's
 * corner, so draw() adds the origin and the pointer has to arrive already relative to it.
 */
#include "runtime/sdl/box_face.h"

#include <stdexcept>

#include "runtime/sdl/descriptor_shortage.h"
#include "runtime/sdl/font_match.h"

namespace runtime::sdl {

namespace {

constexpr float kScreenDpi = 96;
constexpr const char* kButtonText = "OK";

constexpr SDL_Color kFace{240, 240, 240, SDL_ALPHA_OPAQUE};
constexpr SDL_Color kButtonFace{225, 225, 225, SDL_ALPHA_OPAQUE};
constexpr SDL_Color kButtonPressed{204, 228, 247, SDL_ALPHA_OPAQUE};
// The button has the focus, and shows it with an inner ring.
constexpr SDL_Color kFocusRing{0, 120, 215, SDL_ALPHA_OPAQUE};

[[noreturn]] void fail(const std::string& what, const char* why) {
    throw std::runtime_error(what + ": " + why);
}

// The face that has every character the box shows; for a text with some that no font
// has, the one that has all of ASCII, which start-up made sure of, draws what it can.
FontFile boxFontFile(const FontChoice& wanted, const std::string& shown) {
    try {
        return matchFont(wanted, shown);
    } catch (const std::runtime_error&) {
        // This second match runs outside the try, so its failure reaches whoever constructs the
        // box.
        return matchFont(wanted, boxCharacters());
    }
}

SdlPtr<TTF_Font> openBoxFont(const std::string& face, const std::string& shown, float scale) {
    FontChoice wanted;
    wanted.face = face;
    wanted.points = kBoxPoints;
    const FontFile file = boxFontFile(wanted, shown);
    // The cast truncates, so the added half rounds to the nearest dpi: a scale of 1.33 gives
    // 127.68, which becomes 128 instead of 127.
    const auto dpi = static_cast<unsigned>(kScreenDpi * scale + 0.5F);
    SdlPtr<TTF_Font> font(
        TTF_OpenFontIndexDPI(file.path.c_str(), kBoxPoints, file.index, dpi, dpi));
    if (!font) {
        // `shortage` owns the characters handed to fail(), so it has to live until they are copied
        // into the message.
        const auto shortage = descriptorShortage();
        fail("the font " + file.path + " cannot be opened",
             shortage ? shortage->c_str() : TTF_GetError());
    }
    return font;
}

SDL_Point textSize(TTF_Font* font, const std::string& text) {
    SDL_Point size{0, 0};
    TTF_SizeUTF8(font, text.c_str(), &size.x, &size.y);
    return size;
}

// Each side moves in by `by`, so width and height lose twice that: an 88 by 26 button inset by 1
// leaves 86 by 24.
SDL_Rect inset(const SDL_Rect& r, int by) {
    return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}

SDL_Rect moved(const SDL_Rect& r, SDL_Point by) {
    return {r.x + by.x, r.y + by.y, r.w, r.h};
}

}  // namespace

SdlPtr<SDL_Texture> renderBoxText(SDL_Renderer* renderer, TTF_Font* font, const std::string& text,
                                  int wrapWidth, SDL_Point& size) {
    const SdlPtr<SDL_Surface> surface(
        wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kBoxInk,
                                                       static_cast<Uint32>(wrapWidth))
                      : TTF_RenderUTF8_Blended(font, text.c_str(), kBoxInk));
    if (!surface) {
        fail("the box's text cannot be drawn", TTF_GetError());
    }
    SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!texture) {
        fail("the box's text cannot be drawn", SDL_GetError());
    }
    // The glyphs carry alpha, and blending lets the fill behind them show through, so one label
    // texture serves the button both pressed and unpressed.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    size = {surface->w, surface->h};
    return texture;
}

void setBoxColour(SDL_Renderer* renderer, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

// One font serves title, message and label, so it is matched against all three strings joined.
BoxFace::BoxFace(SDL_Renderer* renderer, const std::string& title, const std::string& text,
                 const std::string& face, float scale)
    : renderer_(renderer), font_(openBoxFont(face, title + text + kButtonText, scale)) {
    BoxContents contents;
    // The title is not drawn here; its width only keeps the box from being narrower than its title
    // bar needs.
    contents.titleWidth = textSize(font_.get(), title).x;
    contents.scale = scale;
    // Measured as drawn: a long message wraps onto more lines.
    text_ = renderBoxText(renderer_, font_.get(), text, boxTextWrapWidth(scale), contents.text);
    buttonLabel_ = renderBoxText(renderer_, font_.get(), kButtonText, 0, contents.buttonLabel);
    // This comes last because the two renderBoxText calls fill in the sizes it works from.
    layout_ = layOutBox(contents);
}

// The right and bottom edges are outside: a button 88 wide at x = 56 takes 56 to 143.
bool BoxFace::onButton(SDL_Point p) const {
    return SDL_PointInRect(&p, &layout_.button) == SDL_TRUE;
}

// `changed` is only ever set to true here, never cleared, so the caller starts it at false.
bool BoxFace::dismissedBy(const SDL_Event& event, SDL_Point pointer, bool& changed) {
    switch (event.type) {
        case SDL_KEYDOWN:
            // A key held since before the box came is no answer to it.
            if (event.key.repeat != 0) {
                return false;
            }
            switch (event.key.keysym.sym) {
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_ESCAPE:
                    return true;
                case SDLK_SPACE:
                    changed = changed || !spaceDown_;
                    spaceDown_ = true;
                    return false;
                default:
                    return false;
            }
        case SDL_KEYUP: {
            // A button pressed with the space bar goes off when the bar comes up.
            if (event.key.keysym.sym != SDLK_SPACE) {
                return false;
            }
            // The release counts only if its press was seen here; a space bar already down when
            // the box opened leaves the flag false and answers nothing.
            const bool pressed = spaceDown_;
            changed = changed || pressed;
            spaceDown_ = false;
            return pressed;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && onButton(pointer)) {
                pointerDown_ = true;
                changed = true;
            }
            return false;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !pointerDown_) {
                return false;
            }
            // A release ends the click wherever it lands, and the button needs redrawing either
            // way, but only a release still over the button answers the box.
            pointerDown_ = false;
            changed = true;
            return onButton(pointer);
        default:
            return false;
    }
}

void BoxFace::draw(SDL_Point origin) const {
    SDL_Renderer* r = renderer_;
    setBoxColour(r, kFace);
    const SDL_Rect whole{origin.x, origin.y, layout_.width, layout_.height};
    SDL_RenderFillRect(r, &whole);
    const SDL_Rect text = moved(layout_.text, origin);
    SDL_RenderCopy(r, text_.get(), nullptr, &text);

    const SDL_Rect button = moved(layout_.button, origin);
    setBoxColour(r, spaceDown_ || pointerDown_ ? kButtonPressed : kButtonFace);
    SDL_RenderFillRect(r, &button);
    setBoxColour(r, kBoxBorder);
    SDL_RenderDrawRect(r, &button);
    setBoxColour(r, kFocusRing);
    // The ring lies one pixel inside the border drawn just before, so both stay visible.
    const SDL_Rect ring = inset(button, 1);
    SDL_RenderDrawRect(r, &ring);
    const SDL_Rect label = moved(layout_.buttonLabel, origin);
    SDL_RenderCopy(r, buttonLabel_.get(), nullptr, &label);
}

}  // namespace runtime::sdl
