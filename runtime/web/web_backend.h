#pragma once
#include <cstdint>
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
    // Decodes the pictures, every drawing of each (the browser does it, from the
    // embedded JPEGs), and sizes the canvas to the page.
    explicit WebBackend(const FormLayout& layout);

    Micros now() const override;
    void show() override;
    void wait(std::optional<Micros> deadline, std::vector<InputEvent>& events) override;
    Micros refreshPeriod() const override;
    void present(const ControlStore& scene, const SceneChanges& changes) override;
    void messageBox(const std::string& text) override;
    void reportError(const RunError& error) override;
    void tickDispatched(const Control& timer, Micros due) override;

    // Tells the page that the program has ended; it lets no key in from then on.
    static void ended();

  private:
    void fitCanvas();
    // The page's key and resize events waiting to be taken, in order.
    void takePageEvents(std::vector<InputEvent>& events);
    // The pads' readings waiting to be taken, as key events; true when one dismisses
    // a box.
    bool takePads(std::vector<InputEvent>& events);
    // The page's dialog, until Return, Escape, its button or a pad dismisses it.
    void runBox(const std::string& text);

    std::vector<PictureAsset> pictures_;
    float clientWidth_;
    float clientHeight_;
    Colour background_;
    std::string boxTitle_;
    web::CanvasGeometry geometry_;
    std::vector<std::int32_t> ops_;
    Gamepads pads_;
};

}  // namespace runtime
