/*
 * Applies a scene the reader has already checked to a live host, in a fixed order: the
 * composition, then each parameter's single value or keyframes, then the stored grid, then the
 * effect's expressions. A keyframe's frame becomes a host time by multiplying it by the
 * composition's time step. For example, frame 3 with a step of 100 lands at time 300. The effect
 * turns grid bytes back into handles, and any bytes it refuses stop the load with a SceneError.
 */
#include "host/scene/scene_loader.h"

#include "host/scene/json_fields.h"
#include "host/scene/scene_error.h"

namespace fxhost {

namespace {
// The bytes count as accepted only when the effect leaves the message empty and also returns a
// handle. A handle that comes back together with a message is disposed before the throw.
PF_Handle grid_from(ArbitraryData& arbitrary, PF_ParamIndex index,
                    const std::vector<std::uint8_t>& bytes, const std::string& path) {
  std::string message;
  PF_Handle made = arbitrary.unflatten(static_cast<int>(index), bytes, message);
  if (message.empty() && made) return made;
  if (made) arbitrary.dispose(static_cast<int>(index), made);
  throw SceneError(path, "the effect refused the stored grid" +
                             (message.empty() ? std::string() : ": " + message));
}
}  // namespace

void load_scene(const Scene& scene, CompositionHost& composition, AppliedEffect& effect,
                ArbitraryData& arbitrary) {
  composition.set_composition(scene.composition);
  EffectInstance& instance = effect.instance();
  const A_long step = scene.composition.time_step();
  for (const auto& [index, setting] : scene.params) {
    const std::size_t i = std::size_t(index);
    if (setting.value) {
      instance.set_value(i, *setting.value);
      continue;
    }
    for (const auto& [frame, value] : setting.keys) instance.set_keyframe(i, frame * step, value);
  }
  if (scene.grid) {
    const std::size_t i = std::size_t(scene.grid_index);
    if (scene.grid->value) {
      // The definition's current union is copied so that only the arbitrary-data handle changes
      // and its other fields keep the instance's values.
      instance.set_value(i, [&] {
        PF_ParamDefUnion u = instance.definition(i).u;
        u.arb_d.value = grid_from(arbitrary, scene.grid_index, *scene.grid->value, "grid");
        return u;
      }());
    } else {
      // The keyframes map is ordered by frame, so n counts keyframes in frame order and the
      // second-earliest key's refusal is named grid.keys[1].value.
      std::size_t n = 0;
      for (const auto& [frame, bytes] : scene.grid->keys) {
        PF_ParamDefUnion u = instance.definition(i).u;
        u.arb_d.value = grid_from(arbitrary, scene.grid_index, bytes,
                                  field_path(element_path("grid.keys", n++), "value"));
        instance.set_keyframe(i, frame * step, u);
      }
    }
  }
  for (const auto& [index, expression] : scene.expressions)
    composition.set_effect_expression(index, expression);
}

}  // namespace fxhost
