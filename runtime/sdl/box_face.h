#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "runtime/sdl/box_layout.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// The size of the box's text.
inline constexpr int kBoxPoints = 10;

// What a message box shows inside its frame, the message and one OK button, which
// has the keyboard's focus, drawn with a renderer given; and how the box is answered.
// The box's window (box_window.h), or the game's window where the box stands inside
// it (in_window_box.h), hands it the keys and the clicks meant for it.
class BoxFace {
  public:
    // `face` is a font face name, looked up through fontconfig; `scale` the device
    // pixels to a pixel of a 96-dpi screen. Throws std::runtime_error when the face
    // cannot be drawn.
    BoxFace(SDL_Renderer* renderer, const std::string& title, const std::string& text,
            const std::string& face, float scale);

    const BoxLayout& layout() const { return layout_; }
    TTF_Font* font() const { return font_.get(); }

    // Draws the face with its top-left corner at `origin`, without presenting it.
    void draw(SDL_Point origin) const;

    // Takes a key or a mouse button, `pointer` where the pointer is in the face's
    // pixels: true once Return, Escape, the space bar or a click on OK has answered
    // the box. `changed` is set when the face looks different now.
    bool dismissedBy(const SDL_Event& event, SDL_Point pointer, bool& changed);

  private:
    bool onButton(SDL_Point p) const;

    SDL_Renderer* renderer_;
    SdlPtr<TTF_Font> font_;
    BoxLayout layout_;
    SdlPtr<SDL_Texture> text_;
    SdlPtr<SDL_Texture> buttonLabel_;
    bool spaceDown_ = false;    // pressed on the button, which takes it on release
    bool pointerDown_ = false;  // a click begun on the button
};

// The text as a texture, and its size; wrapped at `wrapWidth` pixels if that is
// above 0. Throws std::runtime_error when it cannot be drawn.
SdlPtr<SDL_Texture> renderBoxText(SDL_Renderer* renderer, TTF_Font* font, const std::string& text,
                                  int wrapWidth, SDL_Point& size);

void setBoxColour(SDL_Renderer* renderer, SDL_Color c);

inline constexpr SDL_Color kBoxInk{0, 0, 0, SDL_ALPHA_OPAQUE};
inline constexpr SDL_Color kBoxBorder{112, 112, 112, SDL_ALPHA_OPAQUE};

}  // namespace runtime::sdl
