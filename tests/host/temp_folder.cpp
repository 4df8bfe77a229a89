#include "temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace {

// How long a folder lasts: the test that made it, the suite whose set-up
// made it, or the whole program for one made before any test ran.
enum class Lifetime { test, suite, program };

struct Made {
  std::string path;
  Lifetime lifetime;
};

bool keeping() {
  const char* keep = getenv(kKeepTestFiles);
  return keep && *keep && std::string(keep) != "0";
}

// Removes what `name` in `at` is, never following a link: a link a test
// made to a file outside its folder goes, the file stays. Folders are opened
// to the owner first, as a test may have taken its rights away.
bool remove_entry(int at, const char* name, std::string& failure) {
  struct stat entry;
  if (fstatat(at, name, &entry, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT || (failure = name + std::string(": ") + strerror(errno), false);
  if (S_ISDIR(entry.st_mode)) {
    fchmodat(at, name, S_IRWXU, 0);
    const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir) {
      failure = name + std::string(": ") + strerror(errno);
      if (fd >= 0) close(fd);
      return false;
    }
    bool removed = true;
    while (dirent* inner = readdir(dir))
      if (strcmp(inner->d_name, ".") != 0 && strcmp(inner->d_name, "..") != 0)
        removed = remove_entry(dirfd(dir), inner->d_name, failure) && removed;
    closedir(dir);
    if (!removed) return false;
  }
  if (unlinkat(at, name, S_ISDIR(entry.st_mode) ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT)
    return true;
  failure = name + std::string(": ") + strerror(errno);
  return false;
}

class MadeFolders {
 public:
  void add(std::string path) {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    const Lifetime lifetime = unit.current_test_info()    ? Lifetime::test
                              : unit.current_test_suite() ? Lifetime::suite
                                                          : Lifetime::program;
    std::lock_guard<std::mutex> lock(mutex_);
    made_.push_back({std::move(path), lifetime});
  }

  // Removes the folders that last no longer than `ended`, or names them when
  // they are kept.
  void end(Lifetime ended) {
    std::vector<Made> ending;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A forked child that runs on into this code must not take its
      // parent's folders away.
      if (getpid() != owner_) return;
      const auto lasting = std::stable_partition(
          made_.begin(), made_.end(), [ended](const Made& m) { return m.lifetime > ended; });
      ending.assign(lasting, made_.end());
      made_.erase(lasting, made_.end());
    }
    const bool keep = keeping();
    for (const Made& m : ending) {
      std::string failure;
      if (keep)
        printf("kept %s\n", m.path.c_str());
      else if (!remove_entry(AT_FDCWD, m.path.c_str(), failure))
        fprintf(stderr, "cannot remove the test folder %s (%s)\n", m.path.c_str(), failure.c_str());
    }
    fflush(stdout);
  }

  // A program that ends without running its tests (--gtest_list_tests) or
  // exits from within one still leaves nothing.
  ~MadeFolders() { end(Lifetime::program); }

 private:
  std::mutex mutex_;
  std::vector<Made> made_;
  const pid_t owner_ = getpid();
};

MadeFolders& made_folders() {
  static MadeFolders made;
  return made;
}

class RemovesMadeFolders : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { made_folders().end(Lifetime::test); }
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { made_folders().end(Lifetime::suite); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    made_folders().end(Lifetime::program);
  }
};

// Here rather than in a main of its own: every binary that makes folders
// links this file, and gtest_main's main runs the listeners appended before
// it.
const bool kListening = [] {
  made_folders();
  ::testing::UnitTest::GetInstance()->listeners().Append(new RemovesMadeFolders);
  return true;
}();

}  // namespace

std::string new_folder(const std::string& prefix) {
  std::string path = ::testing::TempDir() + prefix + "_XXXXXX";
  if (!mkdtemp(path.data())) throw std::runtime_error("no temporary folder");
  made_folders().add(path);
  return path;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  file.close();
  if (!file) throw std::runtime_error(path + ": cannot be written");
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) throw std::runtime_error(folder + ": cannot be read");
  while (dirent* entry = readdir(dir))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
      names.push_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}
