#pragma once
// The files fxhost reads and writes. Each failure is a HostError of one line
// naming the file and the system's reason.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace fxhost::cli {

// The most fxhost reads of a kind of file, which its --help states.
struct ReadLimit {
  std::uint64_t bytes;
  const char* of;  // the kind, as "larger than ... the most fxhost reads of" ends
};
inline constexpr ReadLimit kSceneFileLimit{std::uint64_t(256) << 20, "a scene"};
inline constexpr ReadLimit kGridFileLimit{std::uint64_t(1) << 20, "a grid"};
// "at most 256 MiB"
std::string limit_text(const ReadLimit& limit);
// The --help text of a command's scene file.
std::string scene_file_help();

// A regular file's bytes, up to the limit; a device, a pipe or a larger file
// is refused before anything is read.
std::vector<std::uint8_t> read_input_file(const std::string& path, const ReadLimit& limit);

// A command's file given as '' names no file: refused, by the option given
// it (`option`, "PLUGIN" for an argument), before anything is read, loaded
// or written.
struct FileOption {
  const char* option;
  const std::string& name;
};
void check_file_names(std::initializer_list<FileOption> files);

// The --help text of --force, which each command that writes a file has.
inline constexpr const char* kForceHelp =
    "replace an output file that is read-only; without it such a file is refused";

// Writes `contents` so that no reader ever sees part of it: into a new file
// in the same folder, flushed and checked, then renamed over `path`. A failed
// write leaves no file behind. A symbolic link is followed: the file it
// names is written, the link stays. A file without write permission is
// refused unless `replace_read_only` (fxhost's --force). A device, or a pipe
// something reads, cannot be replaced and is written in place; a pipe
// nothing reads is refused, as the write would wait for ever.
void write_output_file(const std::string& path, const std::string& contents,
                       bool replace_read_only);

// What write_output_file would refuse of `path` before it has anything to
// write (a folder, a socket, a loop of links, a read-only file, a folder
// that is missing or takes no new file), so that a command finds it before
// its work rather than after. The write checks again: things change.
void check_output_file(const std::string& path, bool replace_read_only);

}  // namespace fxhost::cli
