/*
 * Prints what an effect library declares about itself, then exercises it: the about call, the
 * machine's off-screen GL, and a global set-up followed by set-down. Failures go to standard error
 * while the report carries on, and each one sets the exit status to 1. Handles still alive
 * afterwards and rules the host log recorded as broken also set it.
 */
#include <cstdio>
#include <string>

#include "host/cli/commands.h"
#include "host/cli/files.h"
#include "host/cli/gl_info.h"
#include "host/cli/visible_text.h"
#include "host/core/failure_text.h"
#include "host/host.h"

namespace fxhost::cli {

int info(const std::string& plugin) {
  check_file_names({{"PLUGIN", plugin}});
  Host host(plugin);
  // Log echo is turned off for the report; the violations the log records are still read at the
  // end.
  host.log().set_echo(false);
  const PF_PluginResource& r = host.library().resource();
  std::printf("library: %s\n", host.library().path().c_str());
  // Prints at most four characters of kind, so no terminating zero is needed after them.
  std::printf("kind: %.4s\n", r.kind);
  std::printf("name: %s\n", r.name);
  std::printf("match name: %s\n", r.match_name);
  std::printf("category: %s\n", r.category);
  std::printf("entry point: %s\n", r.entry_point);
  std::printf("resource version: %u.%u\n", r.pipl_version_major, r.pipl_version_minor);
  std::printf("effect spec version: %u.%u\n", r.spec_version_major, r.spec_version_minor);
  std::printf("effect version: 0x%08x\n", r.effect_version);
  std::printf("info flags: 0x%08x\n", r.info_flags);
  std::printf("global out flags: 0x%08x\n", r.global_out_flags);
  std::printf("global out flags 2: 0x%08x\n", r.global_out_flags2);

  const CallResult about = host.call(PF_Cmd_ABOUT);
  std::printf("about: %s\n", visible_text(about.message).c_str());
  // The status starts from the about call and is only ever set to 1 by later steps, never back to
  // 0.
  int status = about.err == PF_Err_NONE ? 0 : 1;
  if (about.err != PF_Err_NONE) std::fprintf(stderr, "fxhost: about returned %d\n", about.err);

  const GlInfo gl = query_gl_info();
  std::printf("gl renderer: %s\n", gl.renderer.empty() ? "(none)" : gl.renderer.c_str());
  std::printf("gl version: %s\n", gl.version.empty() ? "(none)" : gl.version.c_str());

  // Global set-up starts the effect's render thread and GL engine; a failed
  // start arrives as success with the effect's text, and no global data.
  const CallResult setup = host.call(PF_Cmd_GLOBAL_SETUP);
  // Read after the call, as global set-up is what fills global_data and the version and flags
  // printed below.
  const PF_OutData out = host.out_data();
  if (setup.err != PF_Err_NONE || !out.global_data) {
    std::fprintf(stderr, "fxhost: global set-up failed%s\n",
                 visible_text(failure_detail(setup, kNoGlobalData)).c_str());
    status = 1;
  } else {
    std::printf("global set-up: version 0x%08x, out flags 0x%08x, out flags 2 0x%08x\n",
                out.my_version, static_cast<unsigned>(out.out_flags),
                static_cast<unsigned>(out.out_flags2));
    std::printf("preferences:\n%s", host.preferences().describe().c_str());
    // Set-down only follows a set-up that succeeded, so global data is torn down before the handle
    // count is checked.
    const CallResult setdown = host.call(PF_Cmd_GLOBAL_SETDOWN);
    if (setdown.err != PF_Err_NONE) status = 1;
  }
  // A handle still alive here was allocated during set-up or set-down and not freed by them.
  if (host.handles().live_count() != 0) {
    std::fprintf(stderr, "fxhost: %zu handles left after global tear-down\n",
                 host.handles().live_count());
    status = 1;
  }
  for (const std::string& v : host.log().violations()) {
    std::fprintf(stderr, "fxhost: host rule broken: %s\n", v.c_str());
    status = 1;
  }
  return status;
}

}  // namespace fxhost::cli
