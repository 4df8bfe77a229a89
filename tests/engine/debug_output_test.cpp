/*
 * Checks that debug_output sends text to a sink installed with set_debug_sink, that the call hands
 * back the sink it replaced, and that with that one put back the text reaches standard error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/debug_output.h"

namespace tolvek {
namespace {

TEST(DebugOutput, GoesToInstalledSinkThenBackToStandardError) {
  std::string seen;
  const DebugSink previous =
      set_debug_sink([&seen](const std::string& text) { seen += text; });
  debug_output("first ");
  debug_output("second");
  set_debug_sink(previous);
  EXPECT_EQ(seen, "first second");

  testing::internal::CaptureStderr();
  debug_output("to stderr");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr");
  // The lambda sees nothing more once the previous sink is back.
  EXPECT_EQ(seen, "first second");
}

}  // namespace
}  // namespace tolvek
