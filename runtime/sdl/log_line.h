#pragma once
#include <string_view>

namespace runtime::sdl {

// Writes one line on the log, standard error, with any control character in it
// escaped (runtime/core/log_text.h), in one write where the system allows. A log that
// cannot take it (a pipe whose reader has gone, a full disk) loses the line and
// nothing else: the game plays on (runtime/sdl/standard_streams.h keeps SIGPIPE away).
void writeLogLine(std::string_view line);

}  // namespace runtime::sdl
