/*
 * Runs host commands through a table of handlers. A found handler is called; a missing one means
 * success. The guarded form catches every exception and maps it to a host result. Exceptions that
 * carry codes, and out-of-memory, become error results. Exceptions that carry only text are put in
 * the return message, and the command reports success.
 */
#include "plugin/command_table.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "core/abort.h"
#include "core/plugin_error.h"
#include "core/return_message.h"
#include "core/too_many_shadow_casters.h"

PF_Err dispatch_command(const CommandTable& table, PF_Cmd command, PF_InData* in_data,
                        PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                        void* extra) {
  const CommandHandler* handler = table.find(command);
  // A command without a handler is not an error.
  if (!handler) return PF_Err_NONE;
  return (*handler)(in_data, out_data, params, output, extra);
}

PF_Err dispatch_command_guarded(const CommandTable& table, PF_Cmd command, PF_InData* in_data,
                                PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                                void* extra) noexcept {
  PF_Err result = PF_Err_NONE;
  try {
    result = dispatch_command(table, command, in_data, out_data, params, output, extra);
  } catch (const tolvek::TooManyShadowCasters& warning) {
    set_return_message(out_data, warning.what());
    result = PF_Err_NONE;
  } catch (tolvek::PlainErrorCode code) {
    result = static_cast<PF_Err>(code);
  } catch (const tolvek::IAbortException& abort) {
    result = abort.get_code();
  } catch (const tolvek::PFErrException& error) {
    result = error.code();
  } catch (const PluginOutOfMemoryError&) {
    result = PF_Err_OUT_OF_MEMORY;
  } catch (const std::bad_alloc&) {
    // The allocator's own word for the same: told as a text it would read
    // as success.
    result = PF_Err_OUT_OF_MEMORY;
  } catch (const PluginError& error) {
    // This catch must come after PluginOutOfMemoryError. bad_alloc's catch must come before
    // std::exception, which it derives from, or both would become messages with success.
    set_return_message(out_data, error.what());
    result = PF_Err_NONE;
  } catch (const std::exception& error) {
    set_return_message(out_data, error.what());
    result = PF_Err_NONE;
  } catch (...) {
    // An exception of unknown type still leaves a message, and the result is success.
    set_return_message(out_data, "Unknown Error");
    result = PF_Err_NONE;
  }
  return result;
}
