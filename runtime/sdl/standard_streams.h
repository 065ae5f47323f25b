#pragma once

namespace runtime::sdl {

// Made first thing, before anything opens a descriptor: standard input, output and
// error exist (/dev/null stands in for any the game was started without), and a write
// to a pipe whose reader has gone fails rather than ends the game with SIGPIPE.
//
// Without the first, the display's connections would take the lowest free descriptors,
// 1 and 2 among them, and a line for the log would be written into the connection:
// the display then drops it, and the game waits on it for good. Without the second,
// a log piped into a program that has ended (`zarnok 2>&1 | true`) would end the
// game, unheard, at its first line.
void holdStandardStreams();

}  // namespace runtime::sdl
