#pragma once
#include <optional>
#include <string>

namespace runtime::sdl {

// Why the process cannot open the few files at once that a library opens at start-up,
// in the system's words ("too many open files" under a low `ulimit -n`), or none when
// it can. Libraries that fail to open
// a display or read their fonts seldom say that this was the cause; a failure
// asks here before it guesses.
std::optional<std::string> descriptorShortage();

}  // namespace runtime::sdl
