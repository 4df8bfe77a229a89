#pragma once
// The programs of the tessellation passes, one set per kind of height map:
// sets 0 to 2 sample a height map of bit-depth index 0, 1 or 2; set 3 has
// none and displaces by the bias alone.

#include <array>
#include <memory>

#include "engine/texturing_program.h"

namespace tolvek {

class IAbort;

enum class TessellationProgram {
  kSubdivision = 0,  // captures (s, t)
  kAlphaClip = 1,    // captures (s, t, tag)
  kSurface = 2,      // captures mesh vertices
  kSideWall = 3,     // captures mesh vertices of the side walls
};

class TessellationPrograms {
 public:
  static constexpr int kSetCount = 4;
  static constexpr int kNoHeightMapSet = 3;

  // Builds the sets in order and tells the abort object after each set.
  explicit TessellationPrograms(IAbort& abort);
  virtual ~TessellationPrograms() = default;
  TessellationPrograms(const TessellationPrograms&) = delete;
  TessellationPrograms& operator=(const TessellationPrograms&) = delete;

  TexturingProgram& get(int set, TessellationProgram program) const {
    return *sets_[set][static_cast<int>(program)];
  }

 private:
  using ProgramSet = std::array<std::unique_ptr<TexturingProgram>, 4>;
  static ProgramSet make_set(int bit_depth, bool height_map);

  std::array<ProgramSet, kSetCount> sets_;
};

}  // namespace tolvek
