#include "runtime/sdl/in_window_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>

#include "runtime/sdl/sdl_handles.h"
#include "runtime/sdl/sdl_libraries.h"

namespace {

using runtime::sdl::InWindowBox;
using runtime::sdl::SdlPtr;

struct ScaleCase {
    float scale;
    int width, height;          // the game's window in pixels at that scale
    int faceWidth, faceHeight;  // what the box's own window shows of You Lose on X11
};

std::ostream& operator<<(std::ostream& out, const ScaleCase& c) {
    return out << "scale " << c.scale;
}

// The box drawn in memory into a frame of the game window's size, over black.
class InWindowBoxTest : public testing::TestWithParam<ScaleCase> {
  protected:
    InWindowBoxTest()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, GetParam().width, GetParam().height, 32,
                                                 SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface.get())),
          box(renderer.get(), "zarnok", "You Lose", "DejaVu Sans", GetParam().scale) {
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(renderer.get());
        box.draw();
        SDL_RenderFlush(renderer.get());
    }

    SDL_Color pixel(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        Uint32 value = 0;
        std::memcpy(&value, row + x * 4, sizeof value);
        SDL_Color c{0, 0, 0, SDL_ALPHA_OPAQUE};
        SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
        return c;
    }

    bool isFace(int x, int y) const {
        const SDL_Color c = pixel(x, y);
        return c.r == 240 && c.g == 240 && c.b == 240;
    }

    // A click of the left button at a pixel of the renderer, in the window's points.
    bool clickDismisses(SDL_Point at) {
        const float scale = GetParam().scale;
        SDL_Event event{};
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(static_cast<float>(at.x) / scale);
        event.button.y = static_cast<Sint32>(static_cast<float>(at.y) / scale);
        bool changed = false;
        event.type = SDL_MOUSEBUTTONDOWN;
        const bool down = box.dismissedBy(event, scale, changed);
        event.type = SDL_MOUSEBUTTONUP;
        return !down && box.dismissedBy(event, scale, changed);
    }

    bool keyDismisses(SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event event{};
        event.key.keysym.sym = key;
        event.key.repeat = repeat;
        bool changed = false;
        event.type = SDL_KEYDOWN;
        const bool down = box.dismissedBy(event, GetParam().scale, changed);
        event.type = SDL_KEYUP;
        return down || box.dismissedBy(event, GetParam().scale, changed);
    }

    runtime::sdl::FontLibrary fonts;
    SdlPtr<SDL_Surface> surface;
    SdlPtr<SDL_Renderer> renderer;
    InWindowBox box;
};

TEST_P(InWindowBoxTest, StandsCentredInTheWindowUnderATitleBarWithTheTitle) {
    const SDL_Rect face = box.faceArea();
    const int scale = static_cast<int>(GetParam().scale);
    EXPECT_NEAR(face.w, GetParam().faceWidth, 2);
    EXPECT_NEAR(face.h, GetParam().faceHeight, 2);
    EXPECT_NEAR(2 * face.x + face.w, GetParam().width, 2);
    EXPECT_TRUE(isFace(face.x, face.y + face.h / 2));
    EXPECT_TRUE(isFace(face.x + face.w - 1, face.y + face.h - 1));
    EXPECT_FALSE(isFace(face.x - 1, face.y + face.h / 2));

    // Above it a white bar, as high as a line of the title and some, with the title's
    // ink in its left part.
    int barTop = face.y - 1;
    while (pixel(face.x + 1, barTop - 1).r == 255) {
        --barTop;
    }
    const int barHeight = face.y - barTop;
    EXPECT_GE(barHeight, 20 * scale);
    EXPECT_LE(barHeight, 40 * scale);
    int ink = 0;
    int inkRight = 0;
    for (int y = barTop; y < face.y; ++y) {
        for (int x = face.x; x < face.x + face.w; ++x) {
            if (pixel(x, y).r <= 100) {
                ++ink;
                inkRight = std::max(inkRight, x);
            }
        }
    }
    EXPECT_GT(ink, 40 * scale * scale);
    EXPECT_LT(inkRight, face.x + face.w / 2);
}

TEST_P(InWindowBoxTest, IsAnsweredByAClickOnOkWhereverThePointsFall) {
    const SDL_Rect face = box.faceArea();
    // The button stands under the message, centred, near the bottom.
    const SDL_Point ok{face.x + face.w / 2, face.y + face.h * 3 / 4};
    EXPECT_FALSE(clickDismisses({face.x + 4, face.y + 4})) << "on the face";
    EXPECT_FALSE(clickDismisses({face.x + face.w / 2, face.y - 4})) << "on the title bar";
    EXPECT_TRUE(clickDismisses(ok));
}

TEST_P(InWindowBoxTest, IsAnsweredByAFreshPressOfItsKeys) {
    EXPECT_TRUE(keyDismisses(SDLK_RETURN));
    EXPECT_TRUE(keyDismisses(SDLK_ESCAPE));
    EXPECT_TRUE(keyDismisses(SDLK_SPACE));
    EXPECT_FALSE(keyDismisses(SDLK_RIGHT));
    // A key held since before the box came repeats, and is no answer.
    EXPECT_FALSE(keyDismisses(SDLK_RETURN, 1));
    EXPECT_FALSE(keyDismisses(SDLK_SPACE, 1));
}

INSTANTIATE_TEST_SUITE_P(AtEachScale, InWindowBoxTest,
                         testing::Values(ScaleCase{1, 705, 632, 204, 100},
                                         ScaleCase{2, 1410, 1264, 412, 200}));

}  // namespace
