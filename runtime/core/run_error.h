#pragma once
#include <stdexcept>
#include <string>

namespace runtime {

// A run-time error raised by an operation or by the form's arithmetic. The form
// handles none, so one of these always ends the program with the error report.
class RunError : public std::runtime_error {
  public:
    RunError(int number, const std::string& description)
        : std::runtime_error(description), number_(number) {}

    std::string description() const { return what(); }
    // The one line written to the log and shown in the report's box.
    std::string reportLine() const;

  private:
    int number_;
};

inline constexpr int kOverflowError = 6;
// A failure inside the runtime itself, which a box that cannot be shown is, and a
// display that has gone.
inline constexpr int kBoxUnavailableError = 51;
inline constexpr int kDisplayLostError = 51;
inline constexpr int kNoSuchElementError = 340;

[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseNoSuchElement(int index);

// Thrown by End() and by closing the window: unwinds whatever handler is running
// so that nothing after the call runs.
struct ProgramEnd {};

}  // namespace runtime
