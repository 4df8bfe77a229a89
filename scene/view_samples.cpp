/*
 * Turns the jitter table for a count into tagged samples, and the set's ordering merges near-equal
 * offsets of one kind.
 */
#include "scene/view_samples.h"

#include <cmath>

#include "scene/jitter_tables.h"

namespace tolvek {
namespace {

constexpr float kTolerance = 0.001f;

void add_samples(unsigned n, bool lens, ViewSampleSet& samples) {
  const JitterTable table = jitter_table_for(n);
  // The loop stops at the table's size, so a count above it adds only the table's pairs.
  for (unsigned i = 0; i < n && i < table.size; ++i)
    samples.insert({table.offsets[i].x, table.offsets[i].y, lens});
}

}  // namespace

bool ViewSampleOrder::operator()(const ViewSample& a, const ViewSample& b) const {
  if (std::fabs(a.x - b.x) > kTolerance) return a.x < b.x;
  if (std::fabs(a.y - b.y) > kTolerance) return a.y < b.y;
  // Offsets within kTolerance on both axes, such as x 0.5 and 0.5005, compare by kind only: jitter
  // sorts first, and two of the same kind count once.
  return !a.lens && b.lens;
}

void add_jitter_samples(unsigned n, ViewSampleSet& samples) { add_samples(n, false, samples); }

void add_lens_samples(unsigned n, ViewSampleSet& samples) { add_samples(n, true, samples); }

}  // namespace tolvek
