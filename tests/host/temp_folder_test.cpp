// The folders a test program makes go when the test, suite or program that
// made them ends, whether it passed or failed, unless asked to be kept: the
// probe program, run with a temporary directory of its own, leaves it empty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_folder.h"

extern char** environ;

namespace {

struct ProbeRun {
  int status;  // the exit status; -1 when it did not exit normally
  std::string out;
};

// Where the probe makes its folders and the folder they link to, which has
// to outlive them as it was.
class TestFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(temp_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(outside_.c_str(), 0700), 0);
    write_file(outside_ + "/kept", "bytes");
    // Not writable, so that removing through a link would have to change
    // its rights first.
    ASSERT_EQ(chmod(outside_.c_str(), 0555), 0);
  }

  ProbeRun run_probe(const std::string& filter, bool keep) {
    std::vector<std::string> variables;
    for (char** v = environ; *v; ++v) {
      const std::string variable = *v;
      const std::string name = variable.substr(0, variable.find('='));
      if (name != "TMPDIR" && name != "TEMP_FOLDER_PROBE_OUTSIDE" && name != kKeepTestFiles)
        variables.push_back(variable);
    }
    variables.push_back("TMPDIR=" + temp_);
    variables.push_back("TEMP_FOLDER_PROBE_OUTSIDE=" + outside_);
    if (keep) variables.push_back(std::string(kKeepTestFiles) + "=1");
    std::vector<char*> env;
    for (std::string& variable : variables) env.push_back(variable.data());
    env.push_back(nullptr);
    std::string program = TEMP_FOLDER_PROBE, filter_flag = "--gtest_filter=" + filter;
    char* argv[] = {program.data(), filter_flag.data(), nullptr};
    const std::string out_path = folder_ + "/out.txt";
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) throw std::runtime_error("no file for the probe's output");
    const pid_t child = fork();
    if (child == 0) {
      // Root removes whatever a folder's rights say: the probe runs without
      // that power, as a user's tests do.
      prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
      prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
      if (dup2(out, STDOUT_FILENO) < 0) _exit(127);
      execve(program.c_str(), argv, env.data());
      _exit(127);
    }
    close(out);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) throw std::runtime_error("no probe run");
    std::ifstream printed(out_path);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(printed), {})};
  }

  void expect_outside_as_it_was() {
    struct stat entry;
    ASSERT_EQ(stat(outside_.c_str(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 07777, 0555u);
    EXPECT_EQ(entries(outside_), std::vector<std::string>{"kept"});
  }

  const std::string folder_ = new_folder("temp_folder");
  const std::string temp_ = folder_ + "/temp";
  const std::string outside_ = folder_ + "/outside";
};

TEST_F(TestFolders, GoWhenTheTestSuiteOrProgramThatMadeThemEnds) {
  const ProbeRun run = run_probe("Probe.*:ProbeAfter.*", false);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(entries(temp_), std::vector<std::string>{}) << run.out;
  expect_outside_as_it_was();
}

TEST_F(TestFolders, GoWhenTheirTestFails) {
  const ProbeRun run = run_probe("ProbeFailing.*", false);
  EXPECT_EQ(run.status, 1) << run.out;
  // Gone when that test ended, not only once the program had.
  EXPECT_NE(run.out.find("[       OK ] ProbeFailing.FindsTheFolderOfTheFailedTestBeforeGone"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(entries(temp_), std::vector<std::string>{}) << run.out;
  expect_outside_as_it_was();
}

TEST_F(TestFolders, StayAndAreNamedWhenAskedToBeKept) {
  const ProbeRun run = run_probe("ProbeFailing.*", true);
  EXPECT_EQ(run.status, 1) << run.out;
  const std::vector<std::string> kept = entries(temp_);
  ASSERT_EQ(kept.size(), 2u) << run.out;
  EXPECT_EQ(kept[0].rfind("probe_failing_", 0), 0u);
  EXPECT_EQ(kept[1].rfind("probe_program_", 0), 0u);
  for (const std::string& name : kept)
    EXPECT_NE(run.out.find("kept " + temp_ + "/" + name + "\n"), std::string::npos) << run.out;
  EXPECT_EQ(entries(temp_ + "/" + kept[0]).size(), 9u);
  expect_outside_as_it_was();
}

}  // namespace
