/*
 * Builds and prints the per-frame progress line, keeping a running frame count and time total for
 * the estimate of what is left. line_open_ records whether an in-place line is on screen, so
 * interrupt and finish act only then.
 */
#include "host/cli/progress.h"

namespace fxhost::cli {

namespace {
std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}
}  // namespace

Progress::Progress(std::FILE* out, bool in_place, FrameCount total)
    : out_(out), in_place_(in_place), total_(total) {}

std::string Progress::line(A_long frame, FrameCount done, FrameCount total, double seconds,
                           double seconds_so_far) {
  std::string text = "frame " + std::to_string(frame) + ", " + std::to_string(done) + " of " +
                     std::to_string(total) + ": " + seconds_text(seconds);
  // The estimate is the mean time per frame so far times the frames left: 3 of 10 done in 1.23 s
  // gives 1.23 / 3 * 7 = 2.87 s; the last frame shows none.
  if (done < total)
    text +=
        ", about " + seconds_text(seconds_so_far / double(done) * double(total - done)) + " left";
  return text;
}

void Progress::frame_done(A_long frame, double seconds) {
  ++done_;
  seconds_so_far_ += seconds;
  const std::string text = line(frame, done_, total_, seconds, seconds_so_far_);
  if (in_place_) {
    // Back to the start of the line and clear what the last one left.
    std::fprintf(out_, "\r%s\033[K", text.c_str());
    line_open_ = true;
  } else {
    std::fprintf(out_, "%s\n", text.c_str());
  }
  std::fflush(out_);
}

void Progress::interrupt() {
  if (!line_open_) return;
  std::fprintf(out_, "\r\033[K");
  std::fflush(out_);
  line_open_ = false;
}

void Progress::finish() {
  if (!line_open_) return;
  std::fprintf(out_, "\n");
  std::fflush(out_);
  line_open_ = false;
}

}  // namespace fxhost::cli
