#pragma once
// The end of an fxhost run. Exit handlers of the libraries the plug-in loads
// join their threads; the GL driver's shader-cache writer runs at the lowest
// priority (Mesa 22 puts it at nice 19, later ones at SCHED_IDLE) and gets no
// processor while the machine is saturated, so an exit that joins it waits
// for the machine: minutes on a busy farm node, after every output was
// already written.

namespace fxhost::cli {

// Call once everything is written, closed and checked, with the exit status.
// Returns when no thread of the process runs at a lower priority than the
// caller, for exit to end it as usual. Otherwise gives those threads a
// moment to finish what they are busy with (a cache entry being written
// serves the next run) and ends the process at once with `status`, running
// no exit handler; in a build with LeakSanitizer its leak check, which runs
// from an exit handler, runs first.
void end_past_lower_priority_threads(int status);

}  // namespace fxhost::cli
