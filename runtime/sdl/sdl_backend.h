#pragma once
#include <memory>
#include <optional>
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
    void sleepUntil(std::optional<Micros> deadline) override;
    void takeInput(std::vector<InputEvent>& events) override;
    std::optional<Micros> refreshInterval() const override;
    TwipMapping mapping() const override;
    void present(const Frame& frame) override;
    BoxAnswer showBox(const std::string& title, const std::string& text, BoxFocus focus) override;
    void writeLog(const std::string& line) override { logLine(line); }
    void runFailed() override;
    void tickDispatched(const Control& timer, Micros due) override;

    // Standard error, with any control character in the line escaped.
    static void logLine(const std::string& line);
    // Without a display there is nowhere to show a box: the line is all.
    static void startFailureBox(const std::string& /*title*/, const std::string& /*text*/) {}

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace runtime
