/*
 * Counts the shadow sources the lights would need and raises the too-many warning at most once per
 * flag.
 */
#include "scene/shadow_source_count.h"

#include "core/too_many_shadow_casters.h"
#include "scene/shadow_sources.h"

namespace tolvek {
namespace {

constexpr int kSourcesPerPointLight = 6;

}  // namespace

const char* const kTooManyShadowSourcesMessage =
    "Warning:Too many shadow sources.\n"
    "Maximum of 12 shadow sources supported.\n"
    "A Point Light close to an object uses 6 shadow sources.\n"
    "Prefer using Parallel and Spot Lights.\n"
    "This warning will be disabled until next session.";

int count_shadow_sources(const ILightCollection& lights) {
  int sources = 0;
  for (std::uint64_t i = 0; i < lights.count_lights(); ++i) {
    const ILight& light = lights.get_light(i);
    // The negated test skips a NaN density as well as zero and negative ones.
    if (!(light.get_shadow_density() > 0.0f)) continue;
    sources += light.get_type() == kPointLight ? kSourcesPerPointLight : 1;
  }
  return sources;
}

void check_shadow_source_count(const ILightCollection& lights, bool& warning_given) {
  // An empty collection returns without counting. The flag is set before the throw, so it stays
  // set even when the exception is caught.
  if (warning_given || lights.count_lights() == 0) return;
  if (count_shadow_sources(lights) <= kMaxShadowSources) return;
  warning_given = true;
  throw TooManyShadowCasters(kTooManyShadowSourcesMessage);
}

}  // namespace tolvek
