#pragma once
// SIGINT and SIGTERM end the shell the way a quit from the game does: the
// frame loop stops after its frame, every component gets OnApplicationQuit and
// the preferences are saved. A second signal ends the process at once, for a
// quit that hangs.
//
// The signals are blocked in every thread and taken by one thread of their
// own with sigwait, which hands the quit to the main thread through the SDK's
// main-thread queue. Call it first in main, before any thread starts, so
// that the threads started later inherit the blocked signals.
namespace TileShell {

void QuitOnStopSignals();

}  // namespace TileShell
