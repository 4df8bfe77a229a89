#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "plugin/deliverable/about_image.h"
#include "plugin/command_table.h"
#include "plugin/string_table.h"

namespace {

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

TEST(CommandTable, ServesAboutAndFrameSetdown) {
  const CommandTable& table = get_command_table();
  EXPECT_NE(table.find(PF_Cmd_ABOUT), nullptr);
  EXPECT_NE(table.find(PF_Cmd_FRAME_SETDOWN), nullptr);
  EXPECT_EQ(table.find(2), nullptr);
}

TEST(StringTable, RecordsAndBounds) {
  EXPECT_STREQ(get_string_table_text(1), "Ondrafel Pro Version 2.1 CS6");
  EXPECT_STREQ(get_string_table_text(12), "Kalivrant AE V1.1 CS6");
  EXPECT_STREQ(get_string_table_text(13), "");
  EXPECT_STREQ(get_string_table_text(-1), "");
}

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
