// Diagnostic text: verbose text reaches standard error only when
// TOLVEK_VERBOSE asks for it, errors always, and an installed sink takes
// both. The binary also runs with the variable set to "1" and to "0", so
// both sides of the gate are seen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "core/debug_output.h"
#include "support/named_case.h"

namespace tolvek {
namespace {

struct GateCase {
  const char* name;
  const char* value;  // null: not set
  bool verbose;
};

void PrintTo(const GateCase& c, std::ostream* out) { *out << c.name; }

class VerboseGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(VerboseGate, AsksForVerboseTextOnlyWithANonEmptyValueOtherThanZero) {
  EXPECT_EQ(verbose_requested(GetParam().value), GetParam().verbose);
}

INSTANTIATE_TEST_SUITE_P(Values, VerboseGate,
                         ::testing::Values(GateCase{"unset", nullptr, false},
                                           GateCase{"empty", "", false},
                                           GateCase{"zero", "0", false}, GateCase{"one", "1", true},
                                           GateCase{"word", "yes", true},
                                           GateCase{"double_zero", "00", true}),
                         CaseName());

std::string standard_error_of(const std::string& text, DebugText kind) {
  testing::internal::CaptureStderr();
  print_debug_line(text, kind);
  return testing::internal::GetCapturedStderr();
}

TEST(DebugOutput, VerboseTextReachesStandardErrorOnlyWhenAsked) {
  const bool asked = verbose_requested(std::getenv("TOLVEK_VERBOSE"));
  EXPECT_EQ(standard_error_of("Compiling vertex shader...", DebugText::kVerbose),
            asked ? "Compiling vertex shader...\n" : "");
}

TEST(DebugOutput, ErrorsAlwaysReachStandardError) {
  EXPECT_EQ(standard_error_of("2> oops", DebugText::kError), "2> oops\n");
}

TEST(DebugOutput, SinkTakesEveryTextThenStandardErrorIsBack) {
  std::string seen;
  const DebugSink previous = set_debug_sink([&seen](const std::string& text) { seen += text; });
  debug_output("verbose ");
  debug_output("error", DebugText::kError);
  set_debug_sink(previous);
  EXPECT_EQ(seen, "verbose error");

  EXPECT_EQ(standard_error_of("to stderr", DebugText::kError), "to stderr\n");
  EXPECT_EQ(seen, "verbose error");
}

}  // namespace
}  // namespace tolvek
