// The error guard: every failure inside a handler becomes a host result, a
// text in the return message, or both; nothing escapes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "core/abort.h"
#include "core/plugin_error.h"
#include "core/too_many_shadow_casters.h"
#include "plugin/command_table.h"

namespace {

// Every test registers its handler under this number and dispatches it, so its value only has to
// match itself.
constexpr PF_Cmd kCommand = 77;

struct GuardCase {
  const char* name;
  std::function<void()> thrower;
  PF_Err result;
  // Only the text cases set this.
  const char* message;  // nullptr: the return message stays as it was
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class GuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardTest, ResultAndMessage) {
  const GuardCase& c = GetParam();
  CommandTable table;
  table.add(kCommand,
            [&c](PF_InData*, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*, void*) -> PF_Err {
              // Written before the throw. Because every case throws, 99 is never returned.
              out->out_flags = 0x1234;  // handlers' out-data writes survive a failure
              c.thrower();
              return 99;
            });
  PF_OutData out{};
  // The preset text shows which cases leave the message alone.
  std::strcpy(out.return_msg, "untouched");
  const PF_Err err =
      dispatch_command_guarded(table, kCommand, nullptr, &out, nullptr, nullptr, nullptr);
  EXPECT_EQ(err, c.result);
  EXPECT_STREQ(out.return_msg, c.message ? c.message : "untouched");
  EXPECT_EQ(out.out_flags, 0x1234);
}

// Shadow-caster warnings, plugin errors and std::exception texts give 0 with their text copied
// verbatim, even percent signs. Plain codes, aborts and host errors pass their code through. Every
// memory failure gives 4. Anything else gives 0 with "Unknown Error".
INSTANTIATE_TEST_SUITE_P(
    Clauses, GuardTest,
    ::testing::Values(
        GuardCase{"shadow_warning", [] { throw tolvek::TooManyShadowCasters("too many"); }, 0,
                  "too many"},
        GuardCase{"plain_code", [] { throw static_cast<tolvek::PlainErrorCode>(516); }, 516,
                  nullptr},
        GuardCase{"abort", [] { throw tolvek::SimpleAbortException(5); }, 5, nullptr},
        GuardCase{"host_error", [] { throw tolvek::PFErrException(512); }, 512, nullptr},
        GuardCase{"out_of_memory", [] { throw PluginOutOfMemoryError("Out of memory."); }, 4,
                  nullptr},
        // The allocator's own failures are exhausted memory too, never a success.
        GuardCase{"allocation_failed", [] { throw std::bad_alloc(); }, 4, nullptr},
        GuardCase{"array_too_long", [] { throw std::bad_array_new_length(); }, 4, nullptr},
        GuardCase{"plugin_error", [] { throw PluginError("Plugin error (a.cpp:3): bad"); }, 0,
                  "Plugin error (a.cpp:3): bad"},
        GuardCase{"std_exception", [] { throw std::runtime_error("Invalid parameter file."); }, 0,
                  "Invalid parameter file."},
        GuardCase{"percent_is_data", [] { throw std::runtime_error("100%s %n %d%%"); }, 0,
                  "100%s %n %d%%"},
        GuardCase{"anything_else", [] { throw 3.5; }, 0, "Unknown Error"},
        // An int is not the plain code the suite helpers throw: it is "anything else".
        GuardCase{"int_is_not_plain_code", [] { throw 516; }, 0, "Unknown Error"}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

TEST(Guard, LongTextIsCutTo255Characters) {
  const std::string text(300, 'x');
  CommandTable table;
  table.add(kCommand, [&](PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*) -> PF_Err {
    throw std::runtime_error(text);
  });
  PF_OutData out;
  // Filling with non-NUL bytes means the comparison stops at 255 characters only if the guard
  // writes the terminator itself.
  std::memset(&out, 0x7F, sizeof out);
  EXPECT_EQ(dispatch_command_guarded(table, kCommand, nullptr, &out, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(std::string(out.return_msg), text.substr(0, 255));
}

TEST(Guard, NormalReturnPassesTheHandlersResult) {
  CommandTable table;
  table.add(kCommand, [](PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*) -> PF_Err {
    return 513;
  });
  PF_OutData out{};
  EXPECT_EQ(dispatch_command_guarded(table, kCommand, nullptr, &out, nullptr, nullptr, nullptr),
            513);
}

// Only kCommand has a handler, and the loop never sends it.
TEST(Guard, CommandWithoutHandlerSucceedsAndChangesNothing) {
  CommandTable table;
  table.add(kCommand,
            [](PF_InData*, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*, void*) -> PF_Err {
              out->num_params = 1;
              return 0;
            });
  for (PF_Cmd unhandled : {2, 7, 10, 11, 16, 21, 25, 1000, -1}) {
    PF_OutData out, before;
    // The output is filled with a pattern and compared byte for byte, so the guard may write
    // nothing, not even the message.
    std::memset(&out, 0x3C, sizeof out);
    before = out;
    EXPECT_EQ(dispatch_command_guarded(table, unhandled, nullptr, &out, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0) << "command " << unhandled;
  }
}

TEST(PluginErrorMessage, NamesFileAndLine) {
  // The __LINE__ below sits two lines after this macro, so subtracting 2 names this line. The copy
  // must keep the same text.
  const PluginError e = TOLVEK_PLUGIN_ERROR("Too many lights.");
  const std::string expected = std::string("Plugin error (") + __FILE__ + ":" +
                               std::to_string(__LINE__ - 2) + "): Too many lights.";
  EXPECT_EQ(e.what(), expected);
  const PluginError copy = e;
  EXPECT_STREQ(copy.what(), e.what());
}

}  // namespace
