#pragma once
// The map from host command number to handler, and the guarded dispatch that
// turns every failure inside a handler into a host result.
#include <functional>
#include <map>
#include "sdk/pf_effect.h"

using CommandHandler =
    std::function<PF_Err(PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*)>;

class CommandTable {
 public:
  void add(PF_Cmd command, CommandHandler handler) { handlers_[command] = std::move(handler); }
  const CommandHandler* find(PF_Cmd command) const {
    auto it = handlers_.find(command);
    return it == handlers_.end() ? nullptr : &it->second;
  }
  std::size_t size() const { return handlers_.size(); }

 private:
  std::map<PF_Cmd, CommandHandler> handlers_;
};

// A command without a handler succeeds and does nothing.
PF_Err dispatch_command(const CommandTable& table, PF_Cmd command, PF_InData* in_data,
                        PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                        void* extra);

// dispatch_command inside the error guard: nothing escapes.
PF_Err dispatch_command_guarded(const CommandTable& table, PF_Cmd command, PF_InData* in_data,
                                PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                                void* extra) noexcept;

// The deliverable's table (made per deliverable).
CommandTable make_command_table();

// The one table of the library, built on the first call (thread-safe) and
// destroyed at unload. Throws when it cannot be built; the next call tries
// again.
const CommandTable& get_command_table();
