#pragma once
// Folders of a test's own for the files fxhost reads and writes, and what
// a run left in them.
#include <string>
#include <vector>

// The environment variable that, set to anything but "" or "0", keeps the
// folders new_folder makes, each named on standard output when it would
// have gone.
inline constexpr const char* kKeepTestFiles = "TOLVEK_KEEP_TEST_FILES";

// A new empty folder under the test's temporary directory, its name
// starting with `prefix`. It goes, with all in it, when the test that made
// it ends, passed or failed; made outside a test, when its suite ends, or
// when the program does.
std::string new_folder(const std::string& prefix);
// Writes `bytes` as the file at `path`; throws when it cannot, so that a
// fixture that could not be made fails the test rather than tests nothing.
void write_file(const std::string& path, const std::string& bytes);
// The names in `folder`, sorted, without "." and "..".
std::vector<std::string> entries(const std::string& folder);
