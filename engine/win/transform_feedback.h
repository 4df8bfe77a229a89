#pragma once
// The varyings a program captures into one interleaved buffer, and the few
// feedback calls, each through the NV entry point when the driver has it and
// the EXT one otherwise.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace tolvek {

class TransformFeedback {
 public:
  explicit TransformFeedback(std::vector<std::string> varyings);

  const std::vector<std::string>& varyings() const { return varyings_; }

  // Links the program, in place of a plain link. On the NV path a varying
  // the linker dropped is left out of the capture.
  void bind_feedback_varyings(unsigned int program) const;

 private:
  std::vector<std::string> varyings_;
};

// Mode 1: the five varyings of the mesh vertex; any other mode: the
// parameter-space coordinate alone.
std::shared_ptr<TransformFeedback> make_transform_feedback(int mode);

void bind_feedback_buffer_offset(unsigned int target, unsigned int index, unsigned int buffer,
                                 std::ptrdiff_t byte_offset);

class TransformFeedbackGuard {
 public:
  explicit TransformFeedbackGuard(unsigned int primitive_mode);
  ~TransformFeedbackGuard();
  TransformFeedbackGuard(const TransformFeedbackGuard&) = delete;
  TransformFeedbackGuard& operator=(const TransformFeedbackGuard&) = delete;
};

class RasterizerDiscardGuard {
 public:
  RasterizerDiscardGuard();
  ~RasterizerDiscardGuard();
  RasterizerDiscardGuard(const RasterizerDiscardGuard&) = delete;
  RasterizerDiscardGuard& operator=(const RasterizerDiscardGuard&) = delete;
};

class PrimitivesWrittenQueryGuard {
 public:
  explicit PrimitivesWrittenQueryGuard(unsigned int query);
  ~PrimitivesWrittenQueryGuard();
  PrimitivesWrittenQueryGuard(const PrimitivesWrittenQueryGuard&) = delete;
  PrimitivesWrittenQueryGuard& operator=(const PrimitivesWrittenQueryGuard&) = delete;
};

}  // namespace tolvek
