#pragma once
#include <memory>
#include <optional>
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
    void sleepUntil(std::optional<Micros> deadline) override;
    void takeInput(std::vector<InputEvent>& events) override;
    std::optional<Micros> refreshInterval() const override;
    TwipMapping mapping() const override;
    void present(const Frame& frame) override;
    BoxAnswer showBox(const std::string& title, const std::string& text, BoxFocus focus) override;
    void writeLog(const std::string& line) override { logLine(line); }

    // The standard error where the program has one (started from a console, or under
    // Wine), and the debugger's output.
    static void logLine(const std::string& line);
    // A box of its own, for when the game cannot start.
    static void startFailureBox(const std::string& title, const std::string& text);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace runtime
