#include "host/cli/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <random>

#include "host/cli/interruption.h"
#include "host/core/file_kind.h"
#include "host/core/host_error.h"
#include "host/core/system_error_text.h"
#include "host/scene/image_file.h"

namespace fxhost::cli {

namespace {
[[noreturn]] void fail(const std::string& path, int error) {
  throw HostError(path + ": " + system_error_text(error));
}

// 0, or the errno of the first failed write.
int write_all(int fd, const std::string& contents) {
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

void write_in_place(const std::string& path, const std::string& contents, bool pipe) {
  // Opened without waiting: a pipe nothing reads would hold the open for
  // ever. What is open is then written as usual.
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && pipe && errno == ENXIO) throw HostError(path + ": a pipe no one reads");
  if (fd < 0) fail(path, errno);
  int error = 0;
  if (const int flags = ::fcntl(fd, F_GETFL);
      flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    error = errno;
  if (error == 0) error = write_all(fd, contents);
  if (::close(fd) != 0 && error == 0) fail(path, errno);
  if (error != 0) fail(path, error);
}

// A name for the new file beside `path`: ".NAME.XXXXXX", six random letters.
std::string part_file_name(const std::string& path) {
  static std::mt19937 random{std::random_device{}()};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string part = folder + "." + name + ".XXXXXX";
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (std::size_t i = part.size() - 6; i < part.size(); ++i) part[i] = kLetters[letter(random)];
  return part;
}

// The file to make for `path`, which names none: `path` itself, or where
// the symbolic links it starts lead (a relative link from its own folder).
std::string dangling_link_target(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return at;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n < 0) fail(path, errno);
    target.resize(std::size_t(n));
    const std::size_t slash = at.rfind('/');
    at = target.front() == '/' || slash == std::string::npos ? target
                                                             : at.substr(0, slash + 1) + target;
  }
  fail(path, ELOOP);
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// How an output is written: in place (a device, a pipe), or into a new
// file renamed over `file`.
struct OutputPlan {
  bool in_place = false;
  bool pipe = false;
  std::string file;  // the regular file written, links followed
  mode_t mode = 0;
};

OutputPlan plan_output(const std::string& path, bool replace_read_only) {
  struct stat status;
  OutputPlan plan;
  plan.mode = new_file_mode();
  if (::stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) fail(path, EISDIR);
    // Its name opens no file to write into.
    if (S_ISSOCK(status.st_mode)) throw HostError(path + ": is a socket, not a file to write");
    if (!S_ISREG(status.st_mode)) {
      plan.in_place = true;
      plan.pipe = S_ISFIFO(status.st_mode);
      return plan;
    }
    // Renamed over, a file its owner made read-only would be replaced all
    // the same (the folder allows it): only when asked.
    if (!replace_read_only && ((status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0))
      throw HostError(path + ": read-only; --force replaces it");
    plan.mode = status.st_mode & 07777;
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) fail(path, errno);
    plan.file = real;
  } else if (errno == ENOENT) {
    plan.file = dangling_link_target(path);
  } else {
    fail(path, errno);
  }
  if (part_file_name(plan.file).size() > PATH_MAX) fail(path, ENAMETOOLONG);
  return plan;
}

std::string folder_of(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}
}  // namespace

void check_file_names(std::initializer_list<FileOption> files) {
  for (const FileOption& file : files)
    if (file.name.empty()) throw HostError(std::string(file.option) + ": an empty file name");
}

std::string limit_text(const ReadLimit& limit) {
  return "at most " + std::to_string(limit.bytes >> 20) + " MiB";
}

std::string scene_file_help() {
  return "the scene file (JSON; a regular file of " + limit_text(kSceneFileLimit) +
         ", its images of " + image_size_limit_text() + " each)";
}

std::vector<std::uint8_t> read_input_file(const std::string& path, const ReadLimit& limit) {
  // Opened without waiting, so that a pipe is refused, not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail(path, errno);
  auto refuse = [&](const std::string& why) {
    ::close(fd);
    throw HostError(path + ": " + why);
  };
  struct stat status;
  if (::fstat(fd, &status) != 0) refuse(system_error_text(errno));
  if (const std::string why = not_a_regular_file_text(status.st_mode); !why.empty()) refuse(why);
  const std::string too_large = "larger than " + std::to_string(limit.bytes >> 20) +
                                " MiB, the most fxhost reads of " + limit.of;
  if (std::uint64_t(status.st_size) > limit.bytes) refuse(too_large);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::size_t(status.st_size));
  std::uint8_t block[65536];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refuse(system_error_text(errno));
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
    // A file that grows while it is read.
    if (bytes.size() > limit.bytes) refuse(too_large);
  }
  ::close(fd);
  return bytes;
}

void check_output_file(const std::string& path, bool replace_read_only) {
  const OutputPlan plan = plan_output(path, replace_read_only);
  // A pipe's reader may still come while the frame renders: the write
  // looks for it.
  if (plan.pipe) return;
  if (plan.in_place) {
    if (::access(path.c_str(), W_OK) != 0) fail(path, errno);
    return;
  }
  // The new file is made beside the one it replaces.
  if (::faccessat(AT_FDCWD, folder_of(plan.file).c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    fail(path, errno);
}

void write_output_file(const std::string& path, const std::string& contents,
                       bool replace_read_only) {
  const OutputPlan plan = plan_output(path, replace_read_only);
  if (plan.in_place) {
    write_in_place(path, contents, plan.pipe);
    return;
  }
  const std::string& file = plan.file;
  // The name is marked before the file exists, so that an interruption at
  // any moment finds it to remove.
  std::optional<PartFileMark> mark;
  std::string part;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    part = part_file_name(file);
    mark.emplace(part);
    fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) fail(path, errno);
  }
  if (fd < 0) fail(path, EEXIST);
  int error = write_all(fd, contents);
  if (error == 0 && ::fchmod(fd, plan.mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(part.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(part.c_str());
    fail(path, error);
  }
}

}  // namespace fxhost::cli
