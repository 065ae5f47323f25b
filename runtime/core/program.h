#pragma once
#include <cstdlib>
#include <exception>
#include <string>

#include "runtime/core/form_layout.h"
#include "runtime/core/runtime.h"

namespace runtime {

// The whole program: the back end made for the layout, the runtime and the form on
// it, and the one way a start that fails is told on every platform: one line on the
// log, then a box where the platform can show one without the game's window, then
// status 1. A platform tells its own way through two static verbs of its back end:
// logLine(line) and startFailureBox(title, text). ZARNOK_TRACE=1 asks for the trace of
// the player's events on the log (runtime/core/trace.h).
// It catches the start's failures, and is never inlined into its caller, so that its
// catch stays its own on the page too (web/catching.txt).
template <typename PlatformBackend, typename Form>
[[gnu::noinline]] int runProgram(const FormLayout& layout) {
    try {
        PlatformBackend backend(layout);
        Runtime rt(layout, backend);
        if (traceAsked(std::getenv("ZARNOK_TRACE"))) {
            rt.traceEvents();
        }
        // The form routes the runtime's events to its handlers for as long as it lives.
        // cppcheck-suppress unreadVariable
        Form form(rt);
        return rt.run();
    } catch (const std::exception& e) {
        // No display, or a window that could not be set up: a clear line, not a crash.
        const std::string line = layout.applicationTitle + ": " + e.what();
        PlatformBackend::logLine(line);
        PlatformBackend::startFailureBox(layout.applicationTitle, line);
        return 1;
    }
}

}  // namespace runtime
