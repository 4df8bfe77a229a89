// A test program that makes folders at each point of its run, run by
// temp_folder_test with a temporary directory of its own, which it looks at
// after. TEMP_FOLDER_PROBE_OUTSIDE names a folder outside that one, with a
// file "kept" in it, that the folders made here link to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "temp_folder.h"

namespace {

bool exists(const std::string& path) {
  struct stat entry;
  return lstat(path.c_str(), &entry) == 0;
}

const std::string kMadeBeforeTheTests = new_folder("probe_program");

// What a test leaves is hard to remove: links out of its folder, a pipe, a
// read-only file, folders it has taken its own rights away from.
void fill(const std::string& folder) {
  const char* outside = std::getenv("TEMP_FOLDER_PROBE_OUTSIDE");
  ASSERT_NE(outside, nullptr);
  ASSERT_EQ(symlink(outside, (folder + "/folder_outside").c_str()), 0);
  ASSERT_EQ(symlink((outside + std::string("/kept")).c_str(), (folder + "/file_outside").c_str()),
            0);
  ASSERT_EQ(symlink("nowhere", (folder + "/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);
  write_file(folder + "/read_only", "bytes");
  ASSERT_EQ(chmod((folder + "/read_only").c_str(), 0400), 0);
  for (const auto& [name, mode] : {std::pair{"/closed", 0},
                                   {"/unreadable", 0300},
                                   {"/unwritable", 0500},
                                   {"/unsearchable", 0600}}) {
    const std::string inner = folder + name;
    ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((inner + "/deeper").c_str(), 0700), 0);
    write_file(inner + "/deeper/file", "bytes");
    ASSERT_EQ(chmod((inner + "/deeper").c_str(), mode), 0);
    write_file(inner + "/file", "bytes");
    ASSERT_EQ(chmod(inner.c_str(), mode), 0);
  }
}

std::string first_tests_folder, suites_folder;

class Probe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { suites_folder = new_folder("probe_suite"); }
};

TEST_F(Probe, MakesAFolderHardToRemove) {
  first_tests_folder = new_folder("probe_test");
  fill(first_tests_folder);
}

TEST_F(Probe, FindsTheFolderOfTheTestBeforeGoneAndTheLongerLivedOnesThere) {
  ASSERT_FALSE(first_tests_folder.empty());
  EXPECT_FALSE(exists(first_tests_folder));
  EXPECT_TRUE(exists(suites_folder));
  EXPECT_TRUE(exists(kMadeBeforeTheTests));
}

TEST(ProbeAfter, FindsTheFolderOfTheSuiteBeforeGone) {
  ASSERT_FALSE(suites_folder.empty());
  EXPECT_FALSE(exists(suites_folder));
  EXPECT_TRUE(exists(kMadeBeforeTheTests));
}

std::string failing_tests_folder;

TEST(ProbeFailing, FailsWithAFolderOfItsOwn) {
  failing_tests_folder = new_folder("probe_failing");
  fill(failing_tests_folder);
  ADD_FAILURE() << "a failure the probe is run for";
}

// In the failing test's suite, so that only that test's end can have taken
// its folder away.
TEST(ProbeFailing, FindsTheFolderOfTheFailedTestBeforeGone) {
  const char* keep = std::getenv(kKeepTestFiles);
  if (keep && *keep && std::string(keep) != "0") GTEST_SKIP() << "the folders are kept";
  ASSERT_FALSE(failing_tests_folder.empty());
  EXPECT_FALSE(exists(failing_tests_folder));
}

}  // namespace
