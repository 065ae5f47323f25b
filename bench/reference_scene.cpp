/*
 * Builds a still picture of the game's opening screen from its layout and times the first showing
 * of it. The constructor does the slow work once: it starts SDL, decodes the pictures, finds fonts
 * and renders text, leaving a back-to-front list of textures with their boxes. Drawing a frame
 * then only clears, copies that list and presents, so no loading is counted in later frames. A
 * missing window, renderer, picture or font ends the process, so a constructed object has a window
 * and a renderer to work with.
 */
#include "bench/reference_scene.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "layout/zarnok_layout.h"
#include "runtime/core/display_scale.h"

namespace bench {

namespace {

constexpr int kScreenDpi = 96;

// SDL_image and SDL_ttf report through SDL's error string too, so one call serves all three. The
// exit runs no destructors of local objects.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "reference window: %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

SDL_Texture* loadPicture(SDL_Renderer* renderer, std::span<const unsigned char> bytes) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream over: it is closed even when decoding fails.
    SDL_Surface* surface = IMG_Load_RW(stream, 1);
    if (surface == nullptr) {
        fail("a picture cannot be decoded");
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        fail("a picture cannot be made a texture");
    }
    return texture;
}

// The file fontconfig gives for a face name, looked up as the game looks it up.
std::string fontFile(const std::string& face) {
    // A configuration of its own, loaded and destroyed within this call.
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
    // Both substitutions must precede the match, which expects a pattern completed by them.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // Copied here because the string belongs to the match, destroyed just below.
        path = reinterpret_cast<const char*>(file);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    if (path.empty()) {
        fail("no font is installed");
    }
    return path;
}

}  // namespace

std::int64_t monotonicMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Widened before multiplying; 5 s and 2,500,999 ns give 5,002,500.
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// The pictures list owns the textures, while sprites only borrow them, so one picture can serve
// many sprites.
struct ReferenceWindow::Scene {
    struct Sprite {
        SDL_Texture* texture;
        SDL_Rect box;
    };
    std::vector<SDL_Texture*> pictures;
    std::vector<Sprite> sprites;  // back to front
    SDL_Colour background{};
    ~Scene() {
        for (SDL_Texture* t : pictures) {
            SDL_DestroyTexture(t);
        }
    }
};

ReferenceWindow::ReferenceWindow(Renderer renderer, Uint32 rendererFlags)
    : scene_(std::make_unique<Scene>()) {
    // Hints have to be set before the renderer is created, which is when SDL reads them.
    if (renderer == Renderer::Software) {
        // The game's own choices: the software renderer, drawing straight into the window.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fail("SDL cannot start");
    }
    IMG_Init(IMG_INIT_JPG);
    if (TTF_Init() != 0) {
        fail("SDL_ttf cannot start");
    }
    const runtime::FormLayout form = layout::zarnokLayout();
    // The layout's own pixels, a 96-dpi screen's, as the game draws them.
    const runtime::TwipMapping pixels;
    const runtime::PixelSize size = pixels.size(form.clientWidth, form.clientHeight);
    window_ = SDL_CreateWindow(form.caption.c_str(), SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, size.width, size.height, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) {
        fail("no window");
    }
    renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
    if (renderer_ == nullptr) {
        fail("no renderer");
    }
    scene_->background = {form.background.red, form.background.green, form.background.blue,
                          SDL_ALPHA_OPAQUE};
    // Loaded in the layout's order, so an index into the form's pictures also finds the texture.
    for (const runtime::PictureAsset& p : form.pictures) {
        scene_->pictures.push_back(loadPicture(renderer_, p.bytes));
    }
    for (const runtime::ControlDesign& c : form.controls) {
        const runtime::PixelRect place = pixels.rect(c.left, c.top, c.width, c.height);
        const SDL_Rect box{place.x, place.y, place.width, place.height};
        if (c.kind == runtime::ControlKind::Image && c.visible) {
            for (std::size_t k = 0; k < form.pictures.size(); ++k) {
                if (form.pictures[k].name == c.picture) {
                    scene_->sprites.push_back({scene_->pictures[k], box});
                }
            }
        } else if (c.kind == runtime::ControlKind::Label && c.visible) {
            // Points are 1/72 inch, so at 96 dpi a 12-point font is 16 pixels to the em.
            TTF_Font* font = TTF_OpenFontDPI(fontFile(c.font.face).c_str(), c.font.points,
                                             kScreenDpi, kScreenDpi);
            if (font == nullptr) {
                fail("the font cannot be opened");
            }
            const SDL_Colour colour{c.foreground.red, c.foreground.green, c.foreground.blue,
                                    SDL_ALPHA_OPAQUE};
            SDL_Surface* text = TTF_RenderUTF8_Blended(font, c.caption.c_str(), colour);
            TTF_CloseFont(font);
            if (text == nullptr) {
                fail("the score cannot be drawn");
            }
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, text);
            // Only the position comes from the layout; the size is the rendered text's own, so the
            // copy does not stretch it.
            const SDL_Rect textBox{box.x, box.y, text->w, text->h};
            SDL_FreeSurface(text);
            // Appended after the form's pictures, which keeps their indices valid, and freed with
            // them.
            scene_->pictures.push_back(texture);
            scene_->sprites.push_back({texture, textBox});
        }
    }
}

ReferenceWindow::~ReferenceWindow() {
    // Textures need their renderer alive, and as a member the scene would otherwise outlive this
    // body.
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

void ReferenceWindow::drawFrame() {
    const SDL_Colour& bg = scene_->background;
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
    SDL_RenderClear(renderer_);
    for (const Scene::Sprite& s : scene_->sprites) {
        SDL_RenderCopy(renderer_, s.texture, nullptr, &s.box);
    }
    SDL_RenderPresent(renderer_);
    // Taken after presenting returns, and on the first frame only.
    if (frames_++ == 0) {
        firstFrameAt_ = monotonicMicros();
    }
}

std::int64_t ReferenceWindow::refreshPeriod() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Stands when the display or its rate is unknown, giving 16,666 microseconds after integer
    // division.
    int rate = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    return 1'000'000 / rate;
}

const char* ReferenceWindow::rendererName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

// Closing the last window can bring both events; either one is enough.
bool isQuit(const SDL_Event& event) {
    return event.type == SDL_QUIT ||
           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

}  // namespace bench
