#pragma once
// The control file of a run: a text file that someone outside the app (an
// end-to-end test, a person at a terminal) appends commands to while it
// runs, one per line, read a few times a second from the end-of-frame stage:
//
//   reachability NotReachable      the device's internet reachability
//                                  (NotReachable, ReachableViaCarrierDataNetwork,
//                                  ReachableViaLocalAreaNetwork)
//   press ok | press cancel        a button of the launcher's message box
//
// It stands in for what a device's radio and a player's finger would do. An
// unknown or malformed line is reported on the console and skipped, and so
// is a line longer than 4096 bytes (without being kept whole). Each poll
// reads only what was added, at most 64 KiB; a file found shorter than what
// was read, or replaced, is read again from its start. The file is opened
// without blocking, and anything but a regular file (a pipe, a device) is
// refused with an error: nothing can hold up the frame. Main thread only.
#include <string>

namespace TileShell {

void StartControlFile(const std::string& file);

}  // namespace TileShell
