#include "plugin/render_thread_keeper.h"

#include "engine/gl_engine.h"
#include "engine/render_command_queue.h"

namespace {

struct KeptRenderThread {
  // The job queue is made first, so that it is destroyed after this at
  // unload: a thread still kept then (a host that sent no tear-down) is
  // stopped through it.
  KeptRenderThread() { tolvek::RenderCommandQueue<tolvek::GlEngine>::instance(); }
  std::shared_ptr<tolvek::RenderThread> thread;
};

KeptRenderThread& kept() {
  static KeptRenderThread kept;
  return kept;
}

}  // namespace

std::shared_ptr<tolvek::RenderThread> start_kept_render_thread() {
  KeptRenderThread& slot = kept();
  slot.thread.reset();
  slot.thread = std::make_shared<tolvek::RenderThread>();
  // Shares no ownership: an alias of an empty pointer.
  return std::shared_ptr<tolvek::RenderThread>(std::shared_ptr<void>(), slot.thread.get());
}

void stop_kept_render_thread() { kept().thread.reset(); }
