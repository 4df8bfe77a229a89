#pragma once
// What a path names, as it reads in a refusal: the host reads and loads
// regular files only, since a device or a pipe may never end, or never
// answer.
#include <sys/types.h>

#include <string>

namespace fxhost {

// Empty for a regular file; else what it is ("is a directory", "is a pipe,
// not a regular file").
std::string not_a_regular_file_text(mode_t mode);

}  // namespace fxhost
