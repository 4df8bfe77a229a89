#pragma once
// The effect's one global record, built in place inside the host's global
// handle at global set-up.
#include <cstdint>
#include <memory>

#include "engine/render_thread.h"

struct EffectGlobalData {
  // Starts the render thread; throws when the GL engine cannot be made.
  EffectGlobalData(std::int32_t plugin_id, std::int32_t param_count);

  std::int32_t param_count;
  std::int32_t aegp_plugin_id;
  // Set once the too-many-shadow-sources warning has been shown.
  bool shadow_warning_given;
  // The plug-in keeps the thread (render_thread_keeper.h); this pointer
  // shares no ownership of it.
  std::shared_ptr<tolvek::RenderThread> render_thread;
};

// Lets the record's render thread go: it stops and is joined.
void release_render_thread(EffectGlobalData& record);
