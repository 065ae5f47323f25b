#pragma once

namespace runtime::sdl {

// SIGTERM and SIGINT end the game at once, in play or while a box is up: a logout or a
// kill does not wait on a box that nobody may see. SDL would turn them into a quit
// event only when it next pumps, which a sleep that began just before the signal never
// does; here the signal also makes a descriptor readable that every sleep watches.
//
// Whatever the display does, the program is gone within a second of the signal: a
// display that has stopped answering (a hung compositor, a stalled `ssh -X`) would keep
// it in a call to the display for good, since Xlib and libwayland go back to waiting
// when a signal interrupts them. So the signal also sets a time, after which the
// program ends where it stands with the status it was to end with; a second signal
// ends it at once.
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

// The run has failed (its run-time error is being reported): a program that a signal
// ends where it stands ends with status 1 from now on, not 0.
void quitSignalsEndFailed();

}  // namespace runtime::sdl
