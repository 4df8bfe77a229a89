#pragma once
// SIGINT, SIGTERM and SIGHUP end fxhost at once, as a shell expects of a
// command stopped by them (exit status 128 + the signal's number), without
// leaving part of a file: the new file an output is being written into is
// removed first, so the frame in flight is discarded and the target keeps
// what it held. Files already renamed into place are whole. SIGPIPE is
// ignored: a write to a pipe whose reader has gone fails as a write does.
#include <string>

namespace fxhost::cli {

// Installs the handlers and ignores SIGPIPE; once, before any file is
// written.
void end_cleanly_on_interruption();

// The new file being written, for the handlers to remove, from before it is
// created until it is renamed into place or removed. fxhost writes one file
// at a time: one mark lives at a time.
class PartFileMark {
 public:
  explicit PartFileMark(const std::string& path);
  ~PartFileMark();
  PartFileMark(const PartFileMark&) = delete;
  PartFileMark& operator=(const PartFileMark&) = delete;
};

}  // namespace fxhost::cli
