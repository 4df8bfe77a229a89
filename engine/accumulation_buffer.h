#pragma once
// A float target that sums weighted views: each accumulate adds
// weight x source in all four channels, unclamped.

#include <cstdint>
#include <memory>
#include <tuple>

#include "engine/copy_program.h"
#include "engine/render_target.h"

struct AccumulationKey {
  std::uint64_t width;
  std::uint64_t height;
};

inline bool operator<(const AccumulationKey& a, const AccumulationKey& b) {
  return std::tie(a.width, a.height) < std::tie(b.width, b.height);
}

inline bool operator==(const AccumulationKey& a, const AccumulationKey& b) {
  return std::tie(a.width, a.height) == std::tie(b.width, b.height);
}

namespace tolvek {

class AccumulationBuffer {
 public:
  // Made cleared.
  explicit AccumulationBuffer(const AccumulationKey& key);
  AccumulationBuffer(const AccumulationBuffer&) = delete;
  AccumulationBuffer& operator=(const AccumulationBuffer&) = delete;

  void clear();
  // Draws over the current viewport, which should cover the target, with
  // its own blend equation and function; leaves the source target bound and
  // the blend state as it was.
  void accumulate(RenderTarget& source, double weight);

  const std::shared_ptr<RenderTarget>& get_target() const { return target_; }

 private:
  std::shared_ptr<RenderTarget> target_;
  std::shared_ptr<CopyProgram> program_;
};

}  // namespace tolvek
