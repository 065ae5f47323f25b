#pragma once
#include <memory>
#include <string>

#include "runtime/core/backend.h"
#include "runtime/core/form_layout.h"

namespace runtime {

// The native back end on Windows: the form's window drawn with GDI, its pictures
// decoded by the Windows Imaging Component, and the system's own message box.
class Win32Backend : public Backend {
  public:
    // Opens the window hidden; throws std::runtime_error when it cannot.
    explicit Win32Backend(const FormLayout& layout);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    Micros now() const override;
    void show() override;
    void wait(std::optional<Micros> deadline, std::vector<InputEvent>& events) override;
    Micros refreshPeriod() const override;
    void present(const ControlStore& scene, const SceneChanges& changes) override;
    void messageBox(const std::string& text) override;
    void reportError(const RunError& error) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A message box for when the game cannot start, with no window of its own to belong to.
void showStartFailure(const FormLayout& layout, const std::string& text);

}  // namespace runtime
