#pragma once
// Progress of a run of frames: each frame's time and the time the rest will
// take at the pace so far. On a terminal it is one line rewritten in place;
// elsewhere (a file, a pipe) a line per frame, so logs keep every frame.
#include <cstdio>
#include <string>

#include "host/cli/frame_list.h"
#include "sdk/pf_basic.h"

namespace fxhost::cli {

class Progress {
 public:
  Progress(std::FILE* out, bool in_place, FrameCount total);

  // "frame 7, 3 of 10: 0.41 s, about 2.87 s left"
  void frame_done(A_long frame, double seconds);
  // Before other text goes to the same terminal: the line is cleared, and
  // drawn again by the next frame.
  void interrupt();
  // Ends the line in place.
  void finish();

  static std::string line(A_long frame, FrameCount done, FrameCount total, double seconds,
                          double seconds_so_far);

 private:
  std::FILE* out_;
  bool in_place_;
  FrameCount total_, done_ = 0;
  double seconds_so_far_ = 0;
  bool line_open_ = false;
};

}  // namespace fxhost::cli
