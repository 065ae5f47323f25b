// The releases SDL 2.26 loses on Wayland after the keyboard comes back, pushed to SDL's
// queue in its stead, and only those: every other release SDL sends itself.
#include "runtime/sdl/wayland_held_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using runtime::sdl::WaylandHeldKeys;
using testing_support::NameByDescription;

// Linux input event codes, which is what a Wayland keyboard reports. They are not SDL scancodes
// (SDL_SCANCODE_LEFT is 80, not 105), so the expected results also check the translation.
constexpr std::uint32_t kLeft = 105, kRight = 106, kSpace = 57, kLeftShift = 42;

// One thing the compositor tells the client. For Enter the keys are those already held down; for
// Press and Release each key is an event of its own, in the order listed; Leave makes no use of
// them.
struct KeyStep {
    enum Kind { Enter, Leave, Press, Release } kind;
    std::vector<std::uint32_t> keys;
};

struct HeldKeysCase {
    std::string description;
    std::vector<KeyStep> steps;
    std::vector<SDL_Scancode> pushed;
};

void PrintTo(const HeldKeysCase& c, std::ostream* out) {
    *out << c.description;
}

class WaylandHeldKeysTest : public ::testing::TestWithParam<HeldKeysCase> {
  protected:
    // The queue belongs to SDL's event subsystem, so that must be running. The flush removes
    // whatever starting it queued, leaving only what the test itself causes.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static std::vector<SDL_Scancode> releasesQueued() {
        std::vector<SDL_Scancode> released;
        SDL_Event event;
        // SDL_GETEVENT takes the event off the queue, which is what ends the loop. Only key
        // releases are asked for, and they come out in the order they were pushed.
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_KEYUP, SDL_KEYUP) == 1) {
            released.push_back(event.key.keysym.scancode);
        }
        return released;
    }
};

TEST_P(WaylandHeldKeysTest, PushesOnlyTheReleasesSdlDrops) {
    WaylandHeldKeys held(nullptr, nullptr);  // fed by hand, as libwayland would
    for (const KeyStep& step : GetParam().steps) {
        switch (step.kind) {
            case KeyStep::Enter:
                held.entered(step.keys);
                break;
            case KeyStep::Leave:
                // Losing the keyboard is fed in as an entry with no keys held, which replaces the
                // earlier list; a release that follows must then push nothing.
                held.entered({});
                break;
            case KeyStep::Press:
            case KeyStep::Release:
                for (const std::uint32_t key : step.keys) {
                    held.key(key, step.kind == KeyStep::Press);
                }
                break;
        }
    }
    // Compares the whole list, so an extra release, a repeated one or a wrong order fails as
    // surely as a missing one.
    EXPECT_EQ(releasesQueued(), GetParam().pushed);
}

// The third case has two releases of the same key but expects one: the first ends the hold that
// began before the keyboard came back, and the second belongs to a press SDL saw for itself. The
// cases expecting an empty list guard against sending the program a release twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaylandHeldKeysTest,
    ::testing::Values(
        HeldKeysCase{"an arrow held as the keyboard came back, then let go",
                     {{KeyStep::Enter, {kLeft}}, {KeyStep::Release, {kLeft}}},
                     {SDL_SCANCODE_LEFT}},
        HeldKeysCase{"the fire key and an arrow held, let go one after the other",
                     {{KeyStep::Enter, {kSpace, kRight}}, {KeyStep::Release, {kRight, kSpace}}},
                     {SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE}},
        HeldKeysCase{"a key pressed afresh since, whose release SDL sends",
                     {{KeyStep::Enter, {kLeft}},
                      {KeyStep::Release, {kLeft}},
                      {KeyStep::Press, {kLeft}},
                      {KeyStep::Release, {kLeft}}},
                     {SDL_SCANCODE_LEFT}},
        HeldKeysCase{"a key pressed while the window had the keyboard",
                     {{KeyStep::Enter, {}}, {KeyStep::Press, {kLeft}}, {KeyStep::Release, {kLeft}}},
                     {}},
        HeldKeysCase{"a modifier, which SDL marks as pressed itself",
                     {{KeyStep::Enter, {kLeftShift}}, {KeyStep::Release, {kLeftShift}}},
                     {}},
        HeldKeysCase{"a key let go after the keyboard left again",
                     {{KeyStep::Enter, {kLeft}}, {KeyStep::Leave, {}}, {KeyStep::Release, {kLeft}}},
                     {}}),
    NameByDescription());

}  // namespace
