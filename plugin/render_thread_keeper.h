#pragma once
// The plug-in's own hold on its render thread, for as long as the library
// is loaded. The global record in host memory hands the thread to every
// command, but global tear-down cannot count on reaching that record: the
// host may refuse to lock it, and the thread must stop all the same, or it
// would run on into the unload. So the thread is owned here, and the record
// only points at it.
#include <memory>

#include "engine/render_thread.h"

// Starts the render thread and keeps it; a thread kept from before is
// stopped first, since the job queue serves one at a time. Returns a
// pointer that does not own the thread, and so leaves nothing to free in a
// record that is never destroyed. Throws what starting the thread throws.
std::shared_ptr<tolvek::RenderThread> start_kept_render_thread();

// Stops the kept render thread, if any, and waits until it has ended.
void stop_kept_render_thread();
