#pragma once
// The host thread's check that the lights fit the shadow maps. It counts
// every shadowing point light as six sources, whatever its distance, so it
// may warn for lights the builder would still serve.

#include "scene/light_collection_interface.h"

namespace tolvek {

extern const char* const kTooManyShadowSourcesMessage;

// 6 per point light and 1 per other light whose shadow density is above 0.
int count_shadow_sources(const ILightCollection& lights);

// Above 12 sources: sets the flag and throws TooManyShadowCasters. A set
// flag means the warning was given already, and nothing is checked.
void check_shadow_source_count(const ILightCollection& lights, bool& warning_given);

}  // namespace tolvek
