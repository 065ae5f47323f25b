#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/backend.h"
#include "runtime/core/form_layout.h"
#include "runtime/core/gamepads.h"
#include "runtime/web/canvas_geometry.h"

namespace runtime {

// The back end in a browser tab: the page's canvas, its key events, its clock and an
// HTML dialog for the box. It waits by handing control back to the browser until the
// next tick is due or a key comes, so the core's one loop runs as on the desktop.
class WebBackend : public Backend {
  public:
    // Sizes the canvas to the page, which fetches the drawings of the pictures that
    // the canvas draws with at its scale as files of its own.
    explicit WebBackend(const FormLayout& layout);

    Micros now() const override;
    void show() override;
    void sleepUntil(std::optional<Micros> deadline) override;
    void takeInput(std::vector<InputEvent>& events) override;
    TwipMapping mapping() const override;
    void present(const Frame& frame) override;
    BoxAnswer showBox(const std::string& title, const std::string& text, BoxFocus focus) override;
    void writeLog(const std::string& line) override { logLine(line); }
    void tickDispatched(const Control& timer, Micros due) override;

    // The browser's console.
    static void logLine(const std::string& line);
    // A start that failed is said in the page itself, where the field would be.
    static void startFailureBox(const std::string& title, const std::string& text);
    // Tells the page that the program has ended; it lets no key in from then on.
    static void ended();

  private:
    void fitCanvas();
    // The pads' readings waiting to be taken, as key events; true when one dismisses
    // a box.
    bool takePads(std::vector<InputEvent>& events);

    std::vector<PictureAsset> pictures_;
    float clientWidth_;
    float clientHeight_;
    web::CanvasGeometry geometry_;
    std::vector<std::int32_t> ops_;
    std::vector<int> areaFields_;  // x, y, width, height of each area a frame changes
    Gamepads pads_;
    std::vector<InputEvent> keptFromBox_;  // the pads' keys under the box, for the loop
};

}  // namespace runtime
