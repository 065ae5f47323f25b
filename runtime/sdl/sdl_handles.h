#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace runtime::sdl {

// Frees whatever SDL object it is given with the call that belongs to it.
struct SdlDeleter {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};

template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

}  // namespace runtime::sdl
