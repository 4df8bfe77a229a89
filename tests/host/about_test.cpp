// The real deliverable through the host: the about command and commands the
// deliverable does not serve.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/core/plugin_library.h"
#include "host/host.h"

namespace {

// The about command must succeed, write exactly this text with a carriage return between its two
// lines, acquire a suite once more than before it ran, and break no rule.
TEST(About, WritesProductLineAndCreditThroughTheAnsiSuite) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  const int acquired = host.suites().acquisitions();
  const fxhost::CallResult r = host.call(PF_Cmd_ABOUT);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.message,
            "Ondrafel Pro Version 2.1 CS6\r"
            "Copyright 2007-2012 Tolvek. Bends a layer onto a bicubic surface in 3D.");
  EXPECT_EQ(host.suites().acquisitions(), acquired + 1);
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(About, WithoutTheAnsiSuiteFailsWithBadCallbackParam) {
  fxhost::Host host(ONDRAFEL_PLUGIN);
  // With that suite refused, the command has to fail with 516 and leave the message empty, not
  // half-written.
  host.suites().refuse(kPFANSISuite, kPFANSISuiteVersion1);
  const fxhost::CallResult r = host.call(PF_Cmd_ABOUT);
  EXPECT_EQ(r.err, 516);
  EXPECT_EQ(r.message, "");
  EXPECT_TRUE(host.log().violations().empty());
}

TEST(EntryPoint, UnservedCommandsSucceedAndLeaveOutDataAlone) {
  fxhost::PluginLibrary library(ONDRAFEL_PLUGIN);
  // Each listed command goes straight to the entry point with zeroed in-data and null pointers for
  // the parameter, output and extra arguments, and it must answer 0.
  for (PF_Cmd command : {2, 7, 10, 11, 12, 16, 17, 18, 19, 20, 21, 25, 26, 100}) {
    PF_InData in;
    PF_OutData out, before;
    std::memset(&in, 0, sizeof in);
    // Filling out-data with 0x3C bytes lets the byte comparison below catch any write, even a
    // write of zero.
    std::memset(&out, 0x3C, sizeof out);
    before = out;
    EXPECT_EQ(library.entry_point()(command, &in, &out, nullptr, nullptr, nullptr), 0) << command;
    EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0) << "command " << command;
  }
}

}  // namespace
