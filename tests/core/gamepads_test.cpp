// The gamepads as the game's three keys: which readings press and release which key,
// the stick's two thresholds, several pads at once, and a pad pulled out.
#include "runtime/core/gamepads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/key_codes.h"

namespace {

using runtime::Gamepads;
using runtime::InputEvent;
using runtime::PadReading;
namespace keys = runtime::keys;

// What a reading made, written as "+37" for a KeyDown and "-37" for a KeyUp, and a
// "!" after a reading that dismisses a box.
std::string told(const std::vector<InputEvent>& events, bool dismisses) {
    // Order is kept, so a row fails if the right events come out in the wrong sequence. A step
    // that makes nothing gives an empty string.
    std::string out;
    for (const InputEvent& e : events) {
        out += (out.empty() ? "" : " ");
        // Anything that is not a KeyDown is written with a minus, so an event of another type
        // would show up as a release in the failure text.
        out += (e.type == InputEvent::Type::KeyDown ? "+" : "-") + std::to_string(e.keyCode);
    }
    // The mark is joined without a space: a first press of the south button reads "+32!", and
    // Start, which makes no event, reads "!" alone.
    return dismisses ? out + "!" : out;
}

PadReading stick(float x) {
    // The fields not named keep their defaults, so the reading has the D-pad and buttons up, and
    // stick(0) serves as letting go.
    return {.stickX = x};
}
const PadReading kNothing{};
const PadReading kDpadLeft{.dpadLeft = true};
const PadReading kDpadRight{.dpadRight = true};
const PadReading kDpadBoth{.dpadLeft = true, .dpadRight = true};
const PadReading kSouth{.south = true};
const PadReading kStart{.start = true};

// One step: pad `pad` reads `reading` (or is pulled out), and makes `expected`.
struct Step {
    int pad;
    PadReading reading;
    // Compared whole with what told writes. Where a step makes two events, the rows list left
    // before right and right before fire.
    std::string expected;
    bool pulledOut = false;
};
Step pulledOut(int pad, std::string expected) {
    // The reading is left empty because a pulled-out step goes to remove, which takes none.
    return {pad, {}, std::move(expected), true};
}

struct MappingCase {
    const char* name;
    std::vector<Step> steps;
};

const std::string kLeft = std::to_string(keys::kLeft);
const std::string kRight = std::to_string(keys::kRight);
const std::string kFire = std::to_string(keys::kSpace);

TEST(Gamepads, ReadingsPressAndReleaseTheGamesKeys) {
    // Pressing and letting go have different thresholds. At exactly 0.5 the stick is still at rest
    // and 0.51 presses; once pressed, exactly 0.4 still holds and 0.39 releases. In between the
    // earlier state stands, so 0.45 makes nothing in either state. With several pads, events
    // follow the keys held by all of them together, while dismissing follows each pad's own press:
    // pad 0 pressing south while pad 1 holds it gives just "!".
    const MappingCase cases[] = {
        {"a pad at rest presses nothing", {{0, kNothing, ""}, {0, kNothing, ""}}},
        {"the D-pad's right is the right arrow, held as long as it is",
         {{0, kDpadRight, "+" + kRight}, {0, kDpadRight, ""}, {0, kNothing, "-" + kRight}}},
        {"the D-pad's left is the left arrow",
         {{0, kDpadLeft, "+" + kLeft}, {0, kNothing, "-" + kLeft}}},
        {"both directions at once are both arrows, released one by one",
         {{0, kDpadBoth, "+" + kLeft + " +" + kRight},
          {0, kDpadRight, "-" + kLeft},
          {0, kNothing, "-" + kRight}}},
        {"the south button is the fire key and dismisses a box",
         {{0, kSouth, "+" + kFire + "!"}, {0, kSouth, ""}, {0, kNothing, "-" + kFire}}},
        {"Start presses no key but dismisses a box, once a press",
         {{0, kStart, "!"}, {0, kStart, ""}, {0, kNothing, ""}, {0, kStart, "!"}}},
        {"the stick at 30 % or at half of its travel does nothing",
         {{0, stick(0.3F), ""}, {0, stick(0.5F), ""}, {0, stick(-0.5F), ""}}},
        {"the stick past half of its travel is an arrow",
         {{0, stick(0.8F), "+" + kRight},
          {0, stick(0), "-" + kRight},
          {0, stick(-0.51F), "+" + kLeft},
          {0, stick(0), "-" + kLeft}}},
        {"the pushed stick lets go only below 40 %",
         {{0, stick(0.6F), "+" + kRight},
          {0, stick(0.45F), ""},
          {0, stick(0.4F), ""},
          {0, stick(0.39F), "-" + kRight},
          {0, stick(0.45F), ""}}},
        {"the stick swung across releases one arrow before it presses the other",
         {{0, stick(-1), "+" + kLeft}, {0, stick(1), "-" + kLeft + " +" + kRight}}},
        {"the stick and the D-pad on one arrow: down while either holds it",
         {{0, {.dpadRight = true, .stickX = 0.9F}, "+" + kRight},
          {0, stick(0.9F), ""},
          {0, kNothing, "-" + kRight}}},
        {"several pads: any plays, a key is up once none holds it",
         {{0, kDpadRight, "+" + kRight},
          {1, kDpadRight, ""},
          {0, kNothing, ""},
          {1, kSouth, "-" + kRight + " +" + kFire + "!"},
          {0, kSouth, "!"},
          {1, kNothing, ""},
          {0, kNothing, "-" + kFire}}},
        {"a pad pulled out lets go of what it held",
         {{0, {.dpadLeft = true, .south = true}, "+" + kLeft + " +" + kFire + "!"},
          pulledOut(0, "-" + kLeft + " -" + kFire)}},
        {"a pad pulled out leaves held what another holds",
         {{0, kDpadRight, "+" + kRight},
          {1, kDpadRight, ""},
          pulledOut(1, ""),
          {0, kNothing, "-" + kRight}}},
        {"a pad pulled out that held nothing, or never seen, changes nothing",
         {{0, kNothing, ""}, pulledOut(0, ""), pulledOut(3, "")}},
        {"a pad plugged in again starts from nothing held",
         {{0, kDpadRight, "+" + kRight},
          pulledOut(0, "-" + kRight),
          {0, kDpadRight, "+" + kRight}}},
    };
    for (const MappingCase& c : cases) {
        // Each row needs its own pads, since some rows end with a key down. The swung stick leaves
        // the right arrow held, and the next row expects its first step to press that arrow again.
        Gamepads pads;
        int n = 0;
        for (const Step& s : c.steps) {
            // Emptied for each step, so that told sees this step's events and none from earlier
            // ones.
            std::vector<InputEvent> events;
            // Stays false when a pad is pulled out, so such a step can release keys but is never
            // written with a "!".
            bool dismisses = false;
            if (s.pulledOut) {
                pads.remove(s.pad, runtime::millis(n), events);
            } else {
                // The step's index serves as its time in milliseconds, which keeps time moving
                // forward. The times given to the events are not compared.
                dismisses = pads.read(s.pad, s.reading, runtime::millis(n), events);
            }
            // A mismatch does not stop the row. Later steps still run on the same pads, so one
            // wrong step can make those after it fail too; look at the lowest step number first.
            EXPECT_EQ(told(events, dismisses), s.expected) << c.name << ", step " << n;
            ++n;
        }
    }
}

TEST(Gamepads, ReadAtTheRefreshOnlyWhileOneIsConnected) {
    Gamepads pads;
    // In microseconds, about one refresh at 60 Hz.
    constexpr runtime::Micros kRefresh = 16'667;
    std::vector<InputEvent> events;
    EXPECT_EQ(pads.readInterval(kRefresh), runtime::kPadSearchInterval);
    // A reading with nothing pressed is enough to count the pad as connected, and its number need
    // not start at 0.
    pads.read(7, kNothing, 0, events);
    EXPECT_EQ(pads.readInterval(kRefresh), kRefresh);
    // With the last pad gone the slower question of whether one is there returns, instead of
    // polling at the refresh.
    pads.remove(7, 0, events);
    EXPECT_EQ(pads.readInterval(kRefresh), runtime::kPadSearchInterval);
}

}  // namespace
