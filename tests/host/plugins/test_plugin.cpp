// A stand-in plug-in that breaks the host's rules on request, built in
// several forms to exercise the loader:
//   TEST_PLUGIN_NO_RESOURCE     no resource record
//   TEST_PLUGIN_SHORT_RESOURCE  a resource symbol smaller than the record
//   TEST_PLUGIN_KIND            the resource's kind code
//   TEST_PLUGIN_ENTRY           the entry-point name the resource gives
//   TEST_PLUGIN_RENDERS         keeps global data and renders frames (below)
//   TEST_PLUGIN_LINGERING_THREAD  starts a thread at the lowest priority that
//                               an exit handler joins (lingering_thread.h)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/pf_ansi_suite.h"
#include "sdk/pf_effect.h"
#include "sdk/plugin_resource.h"
#ifdef TEST_PLUGIN_RENDERS
#include "render_commands.h"
#endif
#include "test_plugin_commands.h"
#ifdef TEST_PLUGIN_LINGERING_THREAD
#include "lingering_thread.h"
#endif

#ifndef TEST_PLUGIN_KIND
#define TEST_PLUGIN_KIND "eFKT"
#endif
#ifndef TEST_PLUGIN_ENTRY
#define TEST_PLUGIN_ENTRY "EntryPointFunc"
#endif

#if defined(TEST_PLUGIN_SHORT_RESOURCE)
// The magic alone, with nothing of the record behind it.
extern "C" __attribute__((visibility("default")))
const char TolvekPluginResource[8] = {'P', 'i', 'P', 'L', 'E', 'L', 'F', '1'};
#elif !defined(TEST_PLUGIN_NO_RESOURCE)
namespace {
PF_PluginResource make_resource() {
  PF_PluginResource r{};
  std::memcpy(r.magic, kPluginResourceMagic, sizeof r.magic);
  r.resource_id = kPluginResourceId;
  std::memcpy(r.kind, TEST_PLUGIN_KIND, 4);
  std::strcpy(r.name, "Test Plugin");
  std::strcpy(r.match_name, "Test Plugin");
  std::strcpy(r.category, "Tests");
  std::strcpy(r.entry_point, TEST_PLUGIN_ENTRY);
  return r;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) const PF_PluginResource TolvekPluginResource =
    make_resource();
#endif

namespace {
// The debug switch as the environment held it when the library was loaded;
// the about command tells it.
const std::string verbose_at_load = [] {
  const char* value = std::getenv("TOLVEK_VERBOSE");
  return value ? "TOLVEK_VERBOSE=" + std::string(value) : std::string("TOLVEK_VERBOSE unset");
}();
}  // namespace

extern "C" __attribute__((visibility("default"))) PF_Err EntryPointFunc(
    PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*,
    [[maybe_unused]] void* extra) {
  const void* suite = nullptr;
#ifdef TEST_PLUGIN_LINGERING_THREAD
  if (cmd == PF_Cmd_GLOBAL_SETUP) start_lingering_thread();
#endif
#ifdef TEST_PLUGIN_RENDERS
  PF_Err rendered = PF_Err_NONE;
  if (render_command(cmd, in_data, out_data, extra, rendered)) return rendered;
#endif
  switch (cmd) {
    case PF_Cmd_ABOUT:
      std::snprintf(out_data->return_msg, sizeof out_data->return_msg, "%s at load",
                    verbose_at_load.c_str());
      return PF_Err_NONE;
    case kAcquireWithoutRelease:
      in_data->pica_basicP->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &suite);
      return PF_Err_NONE;
    case kReleaseWithoutAcquire:
      in_data->pica_basicP->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
      return PF_Err_NONE;
    case kAcquireUnknownSuite:
      return in_data->pica_basicP->AcquireSuite("No Such Suite", 1, &suite) == kSPNoError ? 0 : 516;
    case kAcquireWrongVersion:
      return in_data->pica_basicP->AcquireSuite(kPFANSISuite, 2, &suite) == kSPNoError ? 0 : 516;
    case kDisposeLockedHandle: {
      PF_Handle h = in_data->utils->host_new_handle(16);
      in_data->utils->host_lock_handle(h);
      in_data->utils->host_dispose_handle(h);
      return PF_Err_NONE;
    }
    case kDisposeTwice: {
      PF_Handle h = in_data->utils->host_new_handle(16);
      in_data->utils->host_dispose_handle(h);
      in_data->utils->host_dispose_handle(h);
      return PF_Err_NONE;
    }
    case kNestedLocks: {
      PF_Handle h = in_data->utils->host_new_handle(16);
      void* a = in_data->utils->host_lock_handle(h);
      void* b = in_data->utils->host_lock_handle(h);
      in_data->utils->host_unlock_handle(h);
      in_data->utils->host_unlock_handle(h);
      in_data->utils->host_dispose_handle(h);
      return a == b ? PF_Err_NONE : 512;
    }
    case kLeakHandle:
      in_data->utils->host_new_handle(8);
      return PF_Err_NONE;
    case kClobberMessageGuard: {
      // Eight bytes past the message, on purpose: the host must notice.
      char* message = out_data->return_msg;
      std::memset(message, 'x', sizeof out_data->return_msg + 8);
      message[sizeof out_data->return_msg + 7] = '\0';
      return PF_Err_NONE;
    }
    case kOversizedSprintf: {
      // Declares more room than the return message has.
      char long_text[600];
      std::memset(long_text, 'y', sizeof long_text - 1);
      long_text[sizeof long_text - 1] = '\0';
      const PF_ANSICallbacksSuite1* ansi = nullptr;
      in_data->pica_basicP->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &suite);
      ansi = static_cast<const PF_ANSICallbacksSuite1*>(suite);
      ansi->sprintf(out_data->return_msg, 1000, "%s", long_text);
      in_data->pica_basicP->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
      return PF_Err_NONE;
    }
    case kSprintfThroughSuite: {
      if (in_data->pica_basicP->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &suite) !=
          kSPNoError)
        return 516;
      const A_long n = static_cast<const PF_ANSICallbacksSuite1*>(suite)->sprintf(
          out_data->return_msg, sizeof out_data->return_msg, "%d%%", 42);
      in_data->pica_basicP->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
      return n < 0 ? 516 : PF_Err_NONE;
    }
    default:
      return PF_Err_NONE;
  }
}
