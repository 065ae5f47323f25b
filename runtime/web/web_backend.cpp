#include "runtime/web/web_backend.h"

#include <emscripten.h>

#include <cmath>

#include "runtime/core/key_codes.h"
#include "runtime/web/key_map.h"
#include "runtime/web/paint_list.h"
#include "runtime/web/picture_choice.h"

// The program's half of the back end, beside it in the page's worker, is
// runtime/web/program.js; these are the calls into it.
EM_JS(double, page_now, (), { return Module.brellixPage.now(); });
EM_ASYNC_JS(void, page_wait, (double deadline), { await Module.brellixPage.wait(deadline); });
EM_JS(int, page_has_events, (), { return Module.brellixPage.hasEvents(); });
EM_JS(int, page_next_event, (char* code, int codeSize, char* key, int keySize, double* stamp),
      { return Module.brellixPage.nextEvent(code, codeSize, key, keySize, stamp); });
EM_JS(void, page_add_drawing, (int picture, const char* file),
      { Module.brellixPage.addDrawing(picture, UTF8ToString(file)); });
EM_JS(void, page_choose_drawings, (const std::int32_t* chosen, int count),
      { Module.brellixPage.chooseDrawings(chosen, count); });
EM_JS(int, page_lost_picture, (), { return Module.brellixPage.lostPicture(); });
EM_JS(double, page_pixel_ratio, (), { return Module.brellixPage.pixelRatio(); });
EM_JS(int, page_room_width, (), { return Module.brellixPage.roomWidth(); });
EM_JS(int, page_room_height, (), { return Module.brellixPage.roomHeight(); });
EM_JS(int, page_fills_room, (), { return Module.brellixPage.fillsRoom(); });
EM_JS(void, page_size_canvas, (int width, int height, double cssWidth, double cssHeight),
      { Module.brellixPage.sizeCanvas(width, height, cssWidth, cssHeight); });
EM_JS(void, page_show, (), { Module.brellixPage.show(); });
EM_JS(void, page_paint,
      (const std::int32_t* ops, int count, int fields, const int* areas, int areaCount),
      { Module.brellixPage.paint(ops, count, fields, areas, areaCount); });
EM_ASYNC_JS(int, page_box, (const char* title, const char* text),
            { return await Module.brellixPage.box(UTF8ToString(title), UTF8ToString(text)); });
EM_ASYNC_JS(double, page_wait_box, (), { return await Module.brellixPage.waitBox(); });
EM_JS(void, page_close_box, (), { Module.brellixPage.closeBox(); });
EM_JS(int, page_next_pad, (double* details), { return Module.brellixPage.nextPad(details); });
EM_JS(void, page_log, (const char* line), { Module.brellixPage.log(UTF8ToString(line)); });
EM_JS(void, page_start_failed, (const char* text),
      { Module.brellixPage.startFailed(UTF8ToString(text)); });
EM_JS(void, page_tick, (double due, double now, int interval),
      { Module.brellixPage.tick(due, now, interval); });
EM_JS(void, page_ended, (), { Module.brellixPage.ended(); });

namespace runtime {

namespace {

constexpr double kMicrosPerMs = 1000;

// What the page's event queue holds, as nextEvent() tells it.
enum PageEvent : int {
    kNone = 0,
    kKeyDown = 1,
    kKeyUp = 2,
    kResized = 3,
    kFocusGained = 4,
    kFocusLost = 5
};
constexpr int kShiftFlag = 1 << 8;
constexpr int kControlFlag = 1 << 9;
constexpr int kAltFlag = 1 << 10;
constexpr int kRepeatsInCoreFlag = 1 << 11;
constexpr int kTypeMask = 0xff;
// What lostPicture() tells besides the picture's id.
constexpr int kUndecodable = 1 << 16;

// What the page's pad queue holds, as nextPad() tells it, and its buttons' bits.
enum PadEvent : int { kNoPad = 0, kPadRead = 1, kPadGone = 2 };
constexpr int kPadLeft = 1 << 8;
constexpr int kPadRight = 2 << 8;
constexpr int kPadSouth = 4 << 8;
constexpr int kPadStart = 8 << 8;

}  // namespace

WebBackend::WebBackend(const FormLayout& layout)
    : pictures_(layout.pictures),
      clientWidth_(layout.clientWidth),
      clientHeight_(layout.clientHeight) {
    // The page fetches a drawing when the canvas first draws at its scale. The first
    // frame waits for none of them: each is drawn in as it comes, a frame or two later.
    for (std::size_t id = 0; id < pictures_.size(); ++id) {
        for (std::size_t drawing = 0; drawing <= pictures_[id].larger.size(); ++drawing) {
            page_add_drawing(static_cast<int>(id),
                             web::drawingFile(pictures_[id], drawing).c_str());
        }
    }
    fitCanvas();
}

void WebBackend::fitCanvas() {
    const PixelSize room{page_room_width(), page_room_height()};
    const web::CanvasFit fit =
        page_fills_room() ? web::CanvasFit::Fill : web::CanvasFit::InQuarters;
    geometry_ = web::canvasGeometry(page_pixel_ratio(), room, clientWidth_, clientHeight_, fit);
    page_size_canvas(geometry_.backing.width, geometry_.backing.height, geometry_.cssWidth,
                     geometry_.cssHeight);
    const std::vector<std::int32_t> chosen =
        web::chosenDrawings(pictures_, geometry_.mapping.scale());
    page_choose_drawings(chosen.data(), static_cast<int>(chosen.size()));
}

Micros WebBackend::now() const {
    return static_cast<Micros>(std::floor(page_now() * kMicrosPerMs));
}

void WebBackend::show() {
    page_show();
}

void WebBackend::sleepUntil(std::optional<Micros> deadline) {
    if (!keptFromBox_.empty() || page_has_events() != 0 || (deadline && now() >= *deadline)) {
        return;
    }
    // The browser runs meanwhile; the page wakes the program at the deadline or with
    // the next event, whichever comes first.
    page_wait(deadline ? static_cast<double>(*deadline) / kMicrosPerMs : -1.0);
}

bool WebBackend::takePads(std::vector<InputEvent>& events) {
    bool dismisses = false;
    double details[3] = {};
    for (;;) {
        const int taken = page_next_pad(details);
        const auto pad = static_cast<Gamepads::PadId>(details[0]);
        const auto at = static_cast<Micros>(std::floor(details[2] * kMicrosPerMs));
        switch (taken & kTypeMask) {
            case kPadRead: {
                PadReading reading;
                reading.dpadLeft = (taken & kPadLeft) != 0;
                reading.dpadRight = (taken & kPadRight) != 0;
                reading.south = (taken & kPadSouth) != 0;
                reading.start = (taken & kPadStart) != 0;
                reading.stickX = static_cast<float>(details[1]);
                dismisses = pads_.read(pad, reading, at, events) || dismisses;
                break;
            }
            case kPadGone:
                pads_.remove(pad, at, events);
                break;
            default:
                return dismisses;
        }
    }
}

void WebBackend::takeInput(std::vector<InputEvent>& events) {
    // A picture the game shows that can be had at no scale: the game would play on
    // with it unseen.
    if (const int lost = page_lost_picture(); lost >= 0) {
        const std::size_t id = static_cast<std::size_t>(lost & (kUndecodable - 1));
        throw web::lostPicture(pictures_.at(id), (lost & kUndecodable) != 0);
    }
    events.insert(events.end(), keptFromBox_.begin(), keptFromBox_.end());
    keptFromBox_.clear();
    takePads(events);
    char code[32];
    char key[32];
    // When the event happened, on the page's clock (ms).
    double stamp = 0;
    for (;;) {
        const int taken = page_next_event(code, sizeof code, key, sizeof key, &stamp);
        const int type = taken & kTypeMask;
        if (type == kNone) {
            return;
        }
        InputEvent event;
        event.stamp = static_cast<Micros>(std::floor(stamp * kMicrosPerMs));
        switch (type) {
            case kResized:
                // A new pixel ratio or viewport: the canvas is sized afresh, which
                // clears it, and the core draws the whole field again.
                fitCanvas();
                event.type = InputEvent::Type::Exposed;
                break;
            case kFocusGained:
                event.type = InputEvent::Type::FocusGained;
                break;
            case kFocusLost:
                event.type = InputEvent::Type::FocusLost;
                break;
            default: {
                const auto keyCode = web::virtualKeyCode(code, key);
                if (!keyCode) {
                    continue;
                }
                event.type = type == kKeyDown ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                event.keyCode = *keyCode;
                event.shift =
                    keys::shiftState((taken & kShiftFlag) != 0, (taken & kControlFlag) != 0,
                                     (taken & kAltFlag) != 0);
                event.repeatsInCore = (taken & kRepeatsInCoreFlag) != 0;
            }
        }
        events.push_back(event);
    }
}

TwipMapping WebBackend::mapping() const {
    return geometry_.mapping;
}

// The page draws each frame from one list handed over in one call, within the areas
// that the frame changes (at rest, only where the formation stepped), or whole.
void WebBackend::present(const Frame& frame) {
    if (frame.empty()) {
        return;
    }
    areaFields_.clear();
    if (!frame.whole) {
        for (const FrameArea& area : frame.areas) {
            const PixelRect& r = area.rect;
            areaFields_.insert(areaFields_.end(), {r.x, r.y, r.width, r.height});
        }
    }
    web::paintList(frame, ops_);
    page_paint(ops_.data(), static_cast<int>(ops_.size() / web::PaintOp::kFields),
               static_cast<int>(web::PaintOp::kFields), areaFields_.data(),
               static_cast<int>(areaFields_.size() / 4));
}

// The box is the page's own modal dialog. The program is suspended in it until it is
// dismissed, so no key or timer event reaches the form meanwhile.
// The page's dialog takes Return, Escape and its button itself; a pad's south button or
// Start is the core's to tell. What the pads did meanwhile goes to the form's loop,
// which knows it came under the box and keeps it from the form. The box closed when
// the page closed it: the worker hears of that a little later, after keys the player
// may already have pressed, which must not count as pressed under the box. A page has
// no close of its window to wait: a closed tab ends the program where it stands. In
// its tab the box takes the keyboard from nothing outside the page, whatever `focus`
// says.
BoxAnswer WebBackend::showBox(const std::string& title, const std::string& text,
                              BoxFocus /*focus*/) {
    if (page_box(title.c_str(), text.c_str()) == 0) {
        throw BoxUnavailable("the page cannot open its dialog");
    }
    for (;;) {
        const double closed = page_wait_box();
        if (closed >= 0) {
            return {static_cast<Micros>(std::floor(closed * kMicrosPerMs)), false};
        }
        if (takePads(keptFromBox_)) {
            page_close_box();
        }
    }
}

void WebBackend::logLine(const std::string& line) {
    page_log(line.c_str());
}

void WebBackend::startFailureBox(const std::string& /*title*/, const std::string& text) {
    page_start_failed(text.c_str());
}

void WebBackend::tickDispatched(const Control& timer, Micros due) {
    page_tick(static_cast<double>(due) / kMicrosPerMs, page_now(), timer.interval);
}

void WebBackend::ended() {
    page_ended();
}

}  // namespace runtime
