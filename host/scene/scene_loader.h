#pragma once
// A scene put into the host: the composition, then the effect's values,
// stored grid and expressions into an instance that is not set up yet. The
// stored grid is given to the effect to read; grid bytes it refuses refuse
// the scene. A load that fails leaves every handle it made with the instance,
// which gives them back when it goes.
#include "host/composition/applied_effect.h"
#include "host/composition/composition_host.h"
#include "host/effect/arbitrary_data.h"
#include "host/scene/scene.h"

namespace fxhost {

// Throws SceneError.
void load_scene(const Scene& scene, CompositionHost& composition, AppliedEffect& effect,
                ArbitraryData& arbitrary);

}  // namespace fxhost
