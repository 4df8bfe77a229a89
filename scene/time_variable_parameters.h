#pragma once
// Everything one frame needs, gathered on the host thread before the frame
// is rendered and read by the render thread while the host thread waits for
// it. Nothing in it is locked.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/array_accessor.h"
#include "engine/deformation_collection.h"
#include "scene/light_collection_interface.h"
#include "scene/material_shading_settings.h"
#include "scene/render_input.h"
#include "scene/virtual_camera_parameters.h"
#include "surface/modeling_transform.h"
#include "surface/size2d.h"

struct EffectSequenceData;

namespace tolvek {

// The host layer's checkout of every parameter: while the frame's inputs
// hold it, the parameter values and layer pixels they point into stay valid.
class ScopedCheckoutAll;

struct TimeVariableParameters {
  // The transform is copied into an object of its own.
  TimeVariableParameters(
      std::shared_ptr<IVirtualCameraParameters> camera, std::shared_ptr<ILightCollection> lights,
      TSize2D<std::int32_t> comp_size, EffectSequenceData* sequence,
      std::shared_ptr<I2dArrayAccessor> source, std::shared_ptr<I2dArrayAccessor> backside,
      std::shared_ptr<I2dArrayAccessor> reflection, std::shared_ptr<I2dArrayAccessor> displacement,
      std::shared_ptr<RenderInput> render_input, std::uint64_t hw_samples,
      std::uint64_t jitter_views, std::uint64_t lens_views, MaterialShadingSettings shading,
      std::int32_t env_mapping, float reflectivity, std::optional<std::int32_t> peel_layers,
      const ModelingTransform& model_transform, std::shared_ptr<IDeformationCollection> deformation,
      std::shared_ptr<ScopedCheckoutAll> checkout, bool soften_edges)
      : camera(std::move(camera)),
        lights(std::move(lights)),
        comp_size(comp_size),
        sequence(sequence),
        source(std::move(source)),
        backside(std::move(backside)),
        reflection(std::move(reflection)),
        displacement(std::move(displacement)),
        render_input(std::move(render_input)),
        hw_samples(hw_samples),
        jitter_views(jitter_views),
        lens_views(lens_views),
        shading(shading),
        env_mapping(env_mapping),
        reflectivity(reflectivity),
        peel_layers(peel_layers),
        model_transform(std::make_shared<ModelingTransform>(model_transform)),
        deformation(std::move(deformation)),
        checkout(std::move(checkout)),
        soften_edges(soften_edges) {}

  // Released in reverse order of declaration.
  std::shared_ptr<IVirtualCameraParameters> camera;
  std::shared_ptr<ILightCollection> lights;
  TSize2D<std::int32_t> comp_size;
  EffectSequenceData* sequence;
  // The input layer, blurred when "Pre-Blur" asks for it.
  std::shared_ptr<I2dArrayAccessor> source;
  // The other layers; each may be empty.
  std::shared_ptr<I2dArrayAccessor> backside;
  std::shared_ptr<I2dArrayAccessor> reflection;
  std::shared_ptr<I2dArrayAccessor> displacement;
  std::shared_ptr<RenderInput> render_input;
  // Multisample count of the hardware antialiasing.
  std::uint64_t hw_samples;
  // Jittered views accumulated for further antialiasing.
  std::uint64_t jitter_views;
  std::uint64_t lens_views;
  MaterialShadingSettings shading;
  // 0 spherical, 1 cubic reflection mapping.
  std::int32_t env_mapping;
  float reflectivity;
  // Layers of the depth peeling: none without transparency, -1 for all.
  std::optional<std::int32_t> peel_layers;
  std::shared_ptr<ModelingTransform> model_transform;
  // Empty for no deformation.
  std::shared_ptr<IDeformationCollection> deformation;
  std::shared_ptr<ScopedCheckoutAll> checkout;
  bool soften_edges;
};

}  // namespace tolvek
