#include "runtime/core/trace.h"

#include <string_view>

namespace runtime {

namespace {
constexpr std::string_view kPrefix = "zarnok trace: ";
}  // namespace

void Trace::begin(Micros loadedAt) {
    loadedAt_ = loadedAt;
    log_.writeLog(std::string(kPrefix) + "start");
}

void Trace::key(const InputEvent& event, bool reachedForm, Micros at) {
    if (!on()) {
        return;
    }
    const char* way = event.type == InputEvent::Type::KeyDown ? "down" : "up";
    const std::string code = std::to_string(event.keyCode);
    write(reachedForm ? std::string("key ") + way + " " + code
                      : std::string("key dropped ") + way + " " + code,
          at);
}

void Trace::focus(const InputEvent& event, Micros at) {
    if (on()) {
        write(event.type == InputEvent::Type::FocusLost ? "focus lost" : "focus gained", at);
    }
}

void Trace::boxUp(Micros at) {
    if (on()) {
        write("box up", at);
    }
}

void Trace::boxClosed(Micros at) {
    if (on()) {
        write("box closed", at);
    }
}

void Trace::merged(const Control& timer, std::int64_t ticks, Micros at) {
    if (on()) {
        // The index the timer's handler is given: 0 for a timer of its own.
        const int index = timer.index < 0 ? 0 : timer.index;
        write("merged " + std::to_string(ticks) + " late ticks of " + timer.name + "(" +
                  std::to_string(index) + ")",
              at);
    }
}

// Milliseconds with three decimals, without the C library's printf, which the page
// would otherwise carry for this alone.
std::string Trace::millis(Micros t) {
    const Micros magnitude = t < 0 ? -t : t;
    const auto fraction = static_cast<int>(magnitude % kMicrosPerMilli);
    const char decimals[] = {'.', static_cast<char>('0' + fraction / 100),
                             static_cast<char>('0' + fraction / 10 % 10),
                             static_cast<char>('0' + fraction % 10)};
    // Appended, not prefixed: GCC 12 warns of an overlap where a string is put after a
    // literal.
    std::string text = t < 0 ? "-" : "";
    text += std::to_string(magnitude / kMicrosPerMilli);
    text.append(decimals, sizeof decimals);
    return text;
}

void Trace::write(const std::string& what, Micros at) {
    log_.writeLog(std::string(kPrefix) + what + " at " + millis(at - *loadedAt_));
}

bool traceAsked(const char* value) {
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace runtime
