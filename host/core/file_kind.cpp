/*
 * Names what a stat mode describes when it is not a regular file; a directory uses the system's
 * EISDIR text instead of the "is ..., not a regular file" form.
 */
#include "host/core/file_kind.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/core/system_error_text.h"

namespace fxhost {

std::string not_a_regular_file_text(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return system_error_text(EISDIR);
  const char* kind = S_ISFIFO(mode)   ? "a pipe"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "something else";
  return std::string("is ") + kind + ", not a regular file";
}

}  // namespace fxhost
