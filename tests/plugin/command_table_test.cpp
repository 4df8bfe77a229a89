/*
 * Checks the effect's command table: get_command_table must build one shared table even when
 * several threads make the first call at once, and the table must serve the expected commands. It
 * also checks that guarded dispatch answers PF_Err_INVALID_CALLBACK when the host gives no utility
 * callbacks. The string table's bounds and the about image are checked as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "plugin/command_table.h"
#include "plugin/deliverable/about_image.h"
#include "plugin/grid/arbitrary_callback.h"
#include "plugin/string_table.h"
#include "sdk/pf_arb.h"

namespace {

// Eight threads race on the first call, and every one must see the same address.
TEST(CommandTable, BuiltOnceUnderConcurrentFirstCalls) {
  std::vector<const CommandTable*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = &get_command_table(); });
  for (auto& t : threads) t.join();
  const std::set<const CommandTable*> distinct(seen.begin(), seen.end());
  EXPECT_EQ(distinct.size(), 1u);
  EXPECT_EQ(&get_command_table(), seen[0]);  // later calls find it built
}

TEST(CommandTable, ServesAboutFrameSetdownAndTheGridValue) {
  const CommandTable& table = get_command_table();
  EXPECT_NE(table.find(PF_Cmd_ABOUT), nullptr);
  EXPECT_NE(table.find(PF_Cmd_FRAME_SETDOWN), nullptr);
  EXPECT_NE(table.find(PF_Cmd_ARBITRARY_CALLBACK), nullptr);
  // A command number not in the table finds null.
  EXPECT_EQ(table.find(2), nullptr);
}

TEST(CommandTable, ServesTheInstancesSequenceData) {
  const CommandTable& table = get_command_table();
  for (PF_Cmd command : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP, PF_Cmd_SEQUENCE_SETDOWN})
    EXPECT_NE(table.find(command), nullptr) << "command " << command;
  EXPECT_EQ(table.find(7), nullptr);
}

TEST(CommandTable, ServesParameterChangesAndInterfaceUpdates) {
  const CommandTable& table = get_command_table();
  EXPECT_NE(table.find(PF_Cmd_USER_CHANGED_PARAM), nullptr);
  EXPECT_NE(table.find(PF_Cmd_UPDATE_PARAMS_UI), nullptr);
}

// Zero-initialised in-data leaves the utility callbacks null. Global data points at a null handle,
// which out-data shares. The arbitrary-callback extra asks for a new value, so that case also
// proves no handle is made before the refusal.
TEST(CommandTable, CommandsAnswer515WhenTheHostGaveNoUtilityCallbacks) {
  const struct {
    const char* name;
    PF_Cmd command;
  } cases[] = {
      {"global set-up", PF_Cmd_GLOBAL_SETUP},        {"global tear-down", PF_Cmd_GLOBAL_SETDOWN},
      {"parameter set-up", PF_Cmd_PARAMS_SETUP},     {"sequence set-up", PF_Cmd_SEQUENCE_SETUP},
      {"new grid value", PF_Cmd_ARBITRARY_CALLBACK},
  };
  for (const auto& c : cases) {
    void* no_block = nullptr;
    PF_InData in{};
    in.global_data = &no_block;
    PF_OutData out{};
    out.global_data = in.global_data;
    PF_Handle made = nullptr;
    PF_ArbParamsExtra extra{};  // read by the grid value's request only
    extra.which_function = PF_Arbitrary_NEW_FUNC;
    extra.refconPV = reinterpret_cast<void*>(kGridArbRefcon);
    extra.u.new_func_params.arbPH = &made;
    EXPECT_EQ(dispatch_command_guarded(get_command_table(), c.command, &in, &out, nullptr, nullptr,
                                       &extra),
              PF_Err_INVALID_CALLBACK)
        << c.name;
    EXPECT_EQ(made, nullptr) << c.name;
  }
}

// Records run from 1 to 12. An index past either end gives an empty string instead of failing.
TEST(StringTable, RecordsAndBounds) {
  EXPECT_STREQ(get_string_table_text(1), "Ondrafel Pro Version 2.1 CS6");
  EXPECT_STREQ(get_string_table_text(12), "Kalivrant AE V1.1 CS6");
  EXPECT_STREQ(get_string_table_text(13), "");
  EXPECT_STREQ(get_string_table_text(-1), "");
}

// Each pixel's fourth byte, its alpha, must be 255, and repeated calls return the same image
// object.
TEST(AboutImage, Is300By60OpaqueRgba) {
  const AboutImage& image = make_about_image();
  EXPECT_EQ(image.width, 300);
  EXPECT_EQ(image.height, 60);
  EXPECT_EQ(image.channels, 4);
  ASSERT_NE(image.pixels, nullptr);
  for (int i = 0; i < 300 * 60; ++i) ASSERT_EQ(image.pixels[i * 4 + 3], 255) << "pixel " << i;
  EXPECT_EQ(&make_about_image(), &image);
}

}  // namespace
