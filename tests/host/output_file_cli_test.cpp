// The files fxhost writes: devices and pipes written in place, a write that
// fails leaving no file, a file replaced whole, links followed, read-only
// files kept unless --force; and standard output no one reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fxhost_process.h"
#include "support/named_case.h"
#include "temp_folder.h"

namespace {

const std::string kEffect = ONDRAFEL_PLUGIN;
const std::string kExample = std::string(EXAMPLES) + "/lit_photo.scene.json";

struct Arguments {
  std::string name;
  std::vector<std::string> args;
};

TEST(FxhostOutput, AFullDeviceStaysADevice) {
  run_fxhost({"grid", kEffect, "--write", "/dev/full"});
  struct stat status;
  ASSERT_EQ(stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// A pipe something reads takes the bytes as they are: standard output, here.
TEST(FxhostOutput, APipeSomethingReadsIsWrittenInPlace) {
  const FxhostRun run = run_fxhost({"grid", kEffect, "--write", "/dev/stdout"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 4), "QRVN");
  EXPECT_TRUE(mentions(run.out, "QRVNwrote 663 bytes to /dev/stdout\n")) << run.out;
}

// With standard output a pipe whose reader has gone, fxhost says so and
// fails, instead of being ended by SIGPIPE without a word.
TEST(FxhostOutput, AStandardOutputNoOneReadsFailsWithTheReason) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  close(ends[0]);
  const StartedFxhost child = start_fxhost({"params", kEffect}, ends[1]);
  close(ends[1]);
  std::string err;
  const int status = wait_for_fxhost(child, err);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(err, "fxhost: standard output: broken pipe\n");
}

// A write that fails (here past the largest file the process may write)
// leaves neither the file nor any part of it, whichever command writes.
class FailedWrite : public ::testing::TestWithParam<Arguments> {};

TEST_P(FailedWrite, LeavesNoFile) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string out = folder + "/out";
  std::vector<std::string> args = GetParam().args;
  args.push_back(out);
  const FxhostRun run = run_fxhost(args, {100});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "fxhost: " + out + ": file too large\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedWrite,
                         ::testing::Values(Arguments{"grid", {"grid", kEffect, "--write"}},
                                           Arguments{"scene",
                                                     {"scene", kEffect, kExample, "--save"}}),
                         CaseName());

TEST(FxhostOutput, AWriteReplacesTheFileWhole) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string grid = folder + "/default.grid";
  write_file(grid, std::string(5000, 'x'));
  const FxhostRun run = run_fxhost({"grid", kEffect, "--write", grid});
  EXPECT_EQ(run.status, 0) << run.err;
  std::ifstream file(grid, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 663u);
  EXPECT_EQ(bytes.substr(0, 4), "QRVN");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"default.grid"});
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// An output named by a symbolic link is written where the link points; the
// link stays.
TEST(FxhostOutput, ALinkIsFollowedToTheFileItNames) {
  const std::string folder = new_folder("fxhost_cli");
  write_file(folder + "/real.grid", "old");
  ASSERT_EQ(symlink("real.grid", (folder + "/link.grid").c_str()), 0);
  ASSERT_EQ(symlink("made.grid", (folder + "/dangling.grid").c_str()), 0);
  for (const char* name : {"/link.grid", "/dangling.grid"}) {
    const FxhostRun run = run_fxhost({"grid", kEffect, "--write", folder + name});
    EXPECT_EQ(run.status, 0) << run.err;
  }
  struct stat status;
  ASSERT_EQ(lstat((folder + "/link.grid").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(read_file(folder + "/real.grid").size(), 663u);
  EXPECT_EQ(read_file(folder + "/made.grid").size(), 663u);
  EXPECT_EQ(entries(folder),
            (std::vector<std::string>{"dangling.grid", "link.grid", "made.grid", "real.grid"}));
}

// A file without write permission is not replaced unless --force asks for it.
TEST(FxhostOutput, AReadOnlyFileIsReplacedOnlyWithForce) {
  const std::string folder = new_folder("fxhost_cli");
  const std::string grid = folder + "/kept.grid";
  write_file(grid, "old");
  ASSERT_EQ(chmod(grid.c_str(), 0444), 0);
  const FxhostRun refused = run_fxhost({"grid", kEffect, "--write", grid});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "fxhost: " + grid + ": read-only; --force replaces it\n");
  EXPECT_EQ(read_file(grid), "old");
  const FxhostRun forced = run_fxhost({"grid", kEffect, "--write", grid, "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(read_file(grid).size(), 663u);
  EXPECT_EQ(entries(folder), std::vector<std::string>{"kept.grid"});
}

}  // namespace
