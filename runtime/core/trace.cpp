#include "runtime/core/trace.h"

#include <cstdio>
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

void Trace::write(const std::string& what, Micros at) {
    const Micros since = at - *loadedAt_;
    char when[32];
    std::snprintf(when, sizeof when, "%s%lld.%03lld", since < 0 ? "-" : "",
                  static_cast<long long>((since < 0 ? -since : since) / kMicrosPerMilli),
                  static_cast<long long>((since < 0 ? -since : since) % kMicrosPerMilli));
    log_.writeLog(std::string(kPrefix) + what + " at " + when);
}

bool traceAsked(const char* value) {
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace runtime
