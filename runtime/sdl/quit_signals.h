#pragma once

namespace runtime::sdl {

// SIGTERM and SIGINT end the game at once, in play or while a box is up: a logout or a
// kill does not wait on a box that nobody may see. SDL would turn them into a quit
// event only when it next pumps, which a sleep that began just before the signal never
// does; here the signal also makes a descriptor readable that every sleep watches.
//
// Taken before SDL starts, which then leaves the two alone; a signal the game was
// started with ignored (nohup, a shell's background job) stays ignored. SIGHUP keeps
// its default action.
void takeQuitSignals();

// Whether one of them has come.
bool quitSignalled();

// A descriptor that is readable once one has come; -1 where none could be set up (the
// signals are then left to SDL, whose quit ends the game as a close does).
int quitSignalDescriptor();

}  // namespace runtime::sdl
