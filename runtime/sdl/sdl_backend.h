#pragma once
#include <memory>
#include <string>

#include "runtime/core/backend.h"
#include "runtime/core/form_layout.h"

namespace runtime {

// The real back end: the form's window on SDL2.
class SdlBackend : public Backend {
  public:
    // Opens the window hidden; throws sdl::DisplayUnavailable (runtime/sdl/sdl_libraries.h)
    // without a display.
    explicit SdlBackend(const FormLayout& layout);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Micros now() const override;
    void show() override;
    void wait(std::optional<Micros> deadline, std::vector<InputEvent>& events) override;
    Micros refreshPeriod() const override;
    void present(const ControlStore& scene, const SceneChanges& changes) override;
    void messageBox(const std::string& text) override;
    void reportError(const RunError& error) override;
    void tickDispatched(const Control& timer, Micros due) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace runtime
