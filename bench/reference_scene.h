#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>

// What the reference programs share with each other, and with the game as a player
// sees it: a window of the game's size showing the game's start scene, the 42 balls,
// the ship and the score, from the game's own layout and pictures.
namespace bench {

// Microseconds on CLOCK_MONOTONIC, the clock that the driver and the game's bench
// recorder read too, so that the three can be laid side by side.
std::int64_t monotonicMicros();

class ReferenceWindow {
  public:
    // Drawn as the game draws, by SDL's software renderer straight into the window,
    // or by whichever renderer SDL picks first for a program that does not choose.
    enum class Renderer { Software, SdlDefault };

    // Opens SDL, the shown window and its renderer, and loads the pictures and the
    // score's font; exits with a message when any of them cannot be had.
    ReferenceWindow(Renderer renderer, Uint32 rendererFlags);
    ~ReferenceWindow();
    ReferenceWindow(const ReferenceWindow&) = delete;
    ReferenceWindow& operator=(const ReferenceWindow&) = delete;

    // Draws the whole scene and presents it.
    void drawFrame();
    // The display's refresh period, in microseconds.
    std::int64_t refreshPeriod() const;
    long framesDrawn() const { return frames_; }
    std::int64_t firstFrameAt() const { return firstFrameAt_; }
    // The name of the renderer SDL gave, "software" or "opengl", say.
    const char* rendererName() const;

  private:
    struct Scene;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Scene> scene_;
    long frames_ = 0;
    std::int64_t firstFrameAt_ = 0;
};

// True for an event that ends the program: the window's close button.
bool isQuit(const SDL_Event& event);

}  // namespace bench
