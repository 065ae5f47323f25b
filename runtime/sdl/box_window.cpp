#include "runtime/sdl/box_window.h"

#include <stdexcept>

#include "runtime/sdl/descriptor_shortage.h"
#include "runtime/sdl/font_match.h"
#include "runtime/sdl/window_placement.h"
#include "runtime/sdl/x11_window_hints.h"

namespace runtime::sdl {

namespace {

constexpr float kScreenDpi = 96;
constexpr const char* kButtonText = "OK";

constexpr SDL_Color kInk{0, 0, 0, SDL_ALPHA_OPAQUE};
constexpr SDL_Color kFace{240, 240, 240, SDL_ALPHA_OPAQUE};
constexpr SDL_Color kButtonFace{225, 225, 225, SDL_ALPHA_OPAQUE};
constexpr SDL_Color kButtonPressed{204, 228, 247, SDL_ALPHA_OPAQUE};
constexpr SDL_Color kButtonBorder{112, 112, 112, SDL_ALPHA_OPAQUE};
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
        return matchFont(wanted, boxCharacters());
    }
}

SdlPtr<TTF_Font> openBoxFont(const std::string& face, const std::string& shown, float scale) {
    FontChoice wanted;
    wanted.face = face;
    wanted.points = kBoxPoints;
    const FontFile file = boxFontFile(wanted, shown);
    const auto dpi = static_cast<unsigned>(kScreenDpi * scale + 0.5F);
    SdlPtr<TTF_Font> font(
        TTF_OpenFontIndexDPI(file.path.c_str(), kBoxPoints, file.index, dpi, dpi));
    if (!font) {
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

// The text as a texture, and its size.
SdlPtr<SDL_Texture> renderText(SDL_Renderer* renderer, TTF_Font* font, const std::string& text,
                               int wrapWidth, SDL_Point& size) {
    const SdlPtr<SDL_Surface> surface(
        wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), kInk,
                                                       static_cast<Uint32>(wrapWidth))
                      : TTF_RenderUTF8_Blended(font, text.c_str(), kInk));
    if (!surface) {
        fail("the box's text cannot be drawn", TTF_GetError());
    }
    SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!texture) {
        fail("the box's text cannot be drawn", SDL_GetError());
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    size = {surface->w, surface->h};
    return texture;
}

void setColour(SDL_Renderer* renderer, SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
}

SDL_Rect inset(const SDL_Rect& r, int by) {
    return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}

}  // namespace

BoxWindow::BoxWindow(SDL_Window* parent, const std::string& title, const std::string& text,
                     const std::string& face, float scale)
    : font_(openBoxFont(face, title + text + kButtonText, scale)) {
    BoxContents contents;
    contents.titleWidth = textSize(font_.get(), title).x;
    contents.scale = scale;

    // Centred over the game's window: a window manager places a dialog so by itself,
    // and where none runs it stands where it is put. Where a client cannot place its
    // windows (Wayland), the desktop places it by its parent.
    int parentX = 0;
    int parentY = 0;
    int parentW = 0;
    int parentH = 0;
    SDL_GetWindowPosition(parent, &parentX, &parentY);
    SDL_GetWindowSize(parent, &parentW, &parentH);

    window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR));
    if (!window_) {
        fail("the box's window cannot be opened", SDL_GetError());
    }
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) {
        fail("the box cannot be drawn", SDL_GetError());
    }
    // Measured as drawn: a long message wraps onto more lines.
    text_ = renderText(renderer_.get(), font_.get(), text, boxTextWrapWidth(scale), contents.text);
    buttonLabel_ = renderText(renderer_.get(), font_.get(), kButtonText, 0, contents.buttonLabel);
    layout_ = layOutBox(contents);

    SDL_SetWindowSize(window_.get(), layout_.width, layout_.height);
    SDL_SetWindowPosition(window_.get(), parentX + (parentW - layout_.width) / 2,
                          parentY + (parentH - layout_.height) / 2);
    keepOnWorkArea(window_.get());
    // Transient for the game's window, so that the desktop keeps it above and
    // treats the two as one application; no desktop needs it to show the box.
    SDL_SetWindowModalFor(window_.get(), parent);
    markAsDialog(window_.get());
    SDL_ShowWindow(window_.get());
    // It takes the keyboard also where no window manager hands it over.
    SDL_RaiseWindow(window_.get());
    SDL_SetWindowInputFocus(window_.get());
    draw();
}

bool BoxWindow::onButton(int x, int y) const {
    const SDL_Point p{x, y};
    return SDL_PointInRect(&p, &layout_.button) == SDL_TRUE;
}

bool BoxWindow::dismissedBy(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            switch (event.key.keysym.sym) {
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_ESCAPE:
                    return true;
                case SDLK_SPACE:
                    spaceDown_ = true;
                    draw();
                    return false;
                default:
                    return false;
            }
        case SDL_KEYUP:
            // A button pressed with the space bar goes off when the bar comes up.
            return event.key.keysym.sym == SDLK_SPACE && spaceDown_;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT &&
                onButton(event.button.x, event.button.y)) {
                pointerDown_ = true;
                draw();
            }
            return false;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !pointerDown_) {
                return false;
            }
            pointerDown_ = false;
            draw();
            return onButton(event.button.x, event.button.y);
        case SDL_WINDOWEVENT:
            // Its own close button answers the box as OK does.
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                return true;
            }
            // Exposed, shown, moved...: drawing the small box again costs less than
            // telling which of these lost its contents.
            draw();
            return false;
        default:
            return false;
    }
}

void BoxWindow::draw() {
    SDL_Renderer* r = renderer_.get();
    setColour(r, kFace);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, text_.get(), nullptr, &layout_.text);

    const SDL_Rect& button = layout_.button;
    setColour(r, spaceDown_ || pointerDown_ ? kButtonPressed : kButtonFace);
    SDL_RenderFillRect(r, &button);
    setColour(r, kButtonBorder);
    SDL_RenderDrawRect(r, &button);
    setColour(r, kFocusRing);
    const SDL_Rect ring = inset(button, 1);
    SDL_RenderDrawRect(r, &ring);
    SDL_RenderCopy(r, buttonLabel_.get(), nullptr, &layout_.buttonLabel);
    SDL_RenderPresent(r);
}

}  // namespace runtime::sdl
