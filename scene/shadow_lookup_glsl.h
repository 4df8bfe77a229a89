#pragma once

#include <string>

namespace tolvek {

// The fragment text that darkens each light by its shadow sources: a 3 × 3
// percentage-closer filter per source over the shadow-map array "stex",
// the darkest source of a light winning. Needs the light declarations and
// the varying PositionInWorldRef before it.
std::string make_shadow_lookup_source();

}  // namespace tolvek
