#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/core/controls.h"
#include "runtime/core/form_layout.h"
#include "runtime/sdl/sdl_handles.h"

namespace runtime::sdl {

// Draws labels' captions: opens the fonts the form's labels use, and keeps each
// label's rendered caption until its text or colour changes, so that a frame that
// moves sprites does not lay out text again.
class LabelText {
  public:
    // Fonts given in points are laid out at `dpi`: 18 points are 24 pixels at 96.
    LabelText(SDL_Renderer* renderer, const FormLayout& layout, double dpi = 96);

    // The caption of the label in `slot`, left-aligned from the top-left of `box`,
    // wrapped at its width and clipped to it, on a transparent background.
    void draw(std::size_t slot, const Control& label, const SDL_Rect& box);

  private:
    struct OpenFont {
        FontChoice choice;
        SdlPtr<TTF_Font> font;
    };
    struct RenderedCaption {
        std::string caption;
        Colour colour{};
        int wrapWidth = 0;
        SdlPtr<SDL_Texture> texture;  // none for a caption that draws nothing
        int width = 0;
        int height = 0;
    };

    // The font of a face, opened the first time with one that has the digits and
    // `caption`'s characters.
    TTF_Font* fontFor(const FontChoice& choice, const std::string& caption);
    RenderedCaption render(const Control& label, int wrapWidth);

    SDL_Renderer* renderer_;
    unsigned dpi_;
    std::vector<OpenFont> fonts_;
    std::vector<RenderedCaption> captions_;  // by slot
};

}  // namespace runtime::sdl
