#pragma once
// The camera offsets of a multi-view render: sub-pixel jitters for
// antialiasing or lens offsets for depth of field, kept in a set in which
// samples closer than a thousandth in both x and y (of one kind) count once.

#include <set>

namespace tolvek {

struct ViewSample {
  float x;
  float y;
  // false: a pixel jitter; true: a lens offset.
  bool lens;
};

struct ViewSampleOrder {
  bool operator()(const ViewSample& a, const ViewSample& b) const;
};

using ViewSampleSet = std::set<ViewSample, ViewSampleOrder>;

// The first n pairs of the jitter table for n (1 to 66).
void add_jitter_samples(unsigned n, ViewSampleSet& samples);
void add_lens_samples(unsigned n, ViewSampleSet& samples);

}  // namespace tolvek
