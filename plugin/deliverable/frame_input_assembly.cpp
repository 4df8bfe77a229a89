/*
 * Gathers one frame's inputs on the host thread and hands them to the render thread as a
 * TimeVariableParameters. All parameters are checked out and the sequence record is brought up to
 * date. Then, under the sequence-data lock, it notes which optional layers are present and builds
 * pixel views of the layers. Two set-up jobs run on the render thread, mesh input first and then
 * material, before the camera, lights, deformation and quality settings are built. The checkout is
 * moved into the result, and the record is handed over by pointer rather than copied.
 */
#include "plugin/deliverable/frame_input_assembly.h"

#include "core/plugin_error.h"
#include "plugin/ae_camera_adaptor.h"
#include "plugin/ae_camera_wrapper.h"
#include "plugin/ae_generator_instancing_params.h"
#include "plugin/ae_light_array.h"
#include "plugin/ae_light_collection_adaptor.h"
#include "plugin/ae_pixel_data_2d_accessor.h"
#include "plugin/ae_world_2d_accessor.h"
#include "plugin/composition_queries.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/deliverable/sequence_data_update.h"
#include "plugin/frame_quality_settings.h"
#include "plugin/frame_setup_jobs.h"
#include "plugin/param_readers.h"
#include "plugin/scoped_checkout_all.h"
#include "plugin/scoped_global_data_lock.h"
#include "plugin/scoped_sequence_data_lock.h"

namespace {

using P = EffectParamIndex;
using tolvek::I2dArrayAccessor;

// A blur this small or smaller is no blur.
constexpr double kMinPreBlur = 0.001;

bool has_pixels(const PF_LayerDef* layer) { return layer && layer->data; }

std::shared_ptr<I2dArrayAccessor> view_of(const PF_InData* in_data, PF_LayerDef* layer) {
  return std::make_shared<tolvek::AePixelData2dAccessor>(in_data, layer);
}

// A layer that is there and not empty, or none.
std::shared_ptr<I2dArrayAccessor> sized_view_of(const PF_InData* in_data, PF_LayerDef* layer) {
  // A layer with no pixel data or a zero width or height gives no view at all, rather than an
  // empty one.
  if (!has_pixels(layer) || layer->width <= 0 || layer->height <= 0) return nullptr;
  return view_of(in_data, layer);
}

std::shared_ptr<I2dArrayAccessor> source_view(const PF_InData* in_data, PF_EffectWorld* input,
                                              double pre_blur) {
  // Blurs of 0.001 or less use the input layer as it is. Only the blurred path needs the AEGP
  // plug-in id, so only it takes the global-data lock.
  if (pre_blur <= kMinPreBlur) return view_of(in_data, input);
  const ScopedGlobalDataLock global(in_data);
  return tolvek::make_blurred_layer_accessor(global->aegp_plugin_id, in_data, input, pre_blur);
}

}  // namespace

std::shared_ptr<tolvek::TimeVariableParameters> assemble_time_variable_parameters(
    tolvek::RenderThread& render_thread, tolvek::IAbort& abort, const PF_InData* in_data,
    PF_EffectWorld* input_world, int param_count) {
  auto checkout = std::make_shared<tolvek::ScopedCheckoutAll>(in_data, param_count, true);
  PF_ParamDef** params = checkout->param_array();
  // The record is updated before the sequence lock below is taken, and any host error aborts the
  // frame as an exception.
  if (const PF_Err err = update_sequence_data_for_frame(in_data, params, input_world))
    throw tolvek::PFErrException(err);

  // The lock is held to the end of the function, which keeps the record reference valid while it
  // is read and written.
  const ScopedSequenceDataLock sequence(in_data);
  EffectSequenceData& record = sequence.get();
  PF_LayerDef* backside_layer = get_backside_layer(params);
  PF_LayerDef* displace_layer = &params[P::kDisplaceLayer]->u.ld;
  // Presence means a layer definition that exists and carries pixel data.
  record.has_backside_layer = has_pixels(backside_layer);
  record.has_displace_layer = has_pixels(displace_layer);

  const std::shared_ptr<I2dArrayAccessor> source =
      source_view(in_data, input_world, record.pre_blur);
  // The bit depth is taken from the source actually rendered, which may be the blurred copy rather
  // than the input.
  const int bit_depth = tolvek::get_pixel_depth_kind(source->get_data());
  auto instancing = std::make_shared<tolvek::AEGeneratorInstancingParams>(params, P::kInstances);
  auto render_input = std::make_shared<RenderInput>(&record, &record.grid, bit_depth, instancing);
  // Jobs get raw pointers. The shared owners stay alive in this function, and render_input is
  // moved into the result so it outlives the job.
  render_thread.execute(
      tolvek::SetupInputFct{render_input.get(), record.triangle_mesh.get(), &abort});

  const std::shared_ptr<tolvek::AEMaterialAdaptor> material = make_material(params);
  render_thread.execute(tolvek::SetMaterialFct{material.get()});

  auto camera = std::make_shared<tolvek::AECameraAdaptor>(tolvek::AECameraWrapper(in_data));
  auto lights = std::make_shared<tolvek::AELightCollectionAdaptor>(
      tolvek::AELightArray(in_data), tolvek::read_float_param(params, P::kMinLightGrazingAngle),
      tolvek::read_float_param(params, P::kLightObjectMinDistance));
  // Backside and reflection views go through the size check. Displacement only needs pixel data,
  // so a zero-sized layer that has data still gets a view.
  std::shared_ptr<I2dArrayAccessor> backside = sized_view_of(in_data, backside_layer);
  std::shared_ptr<I2dArrayAccessor> reflection =
      sized_view_of(in_data, &params[P::kReflectionLayer]->u.ld);
  std::shared_ptr<I2dArrayAccessor> displacement =
      record.has_displace_layer ? view_of(in_data, displace_layer) : nullptr;
  const tolvek::TSize2D<std::int32_t> comp_size = tolvek::get_comp_dimensions(in_data);

  const tolvek::AntialiasingViews antialiasing =
      tolvek::antialiasing_views(params[P::kAntialiasing]->u.pd.value);
  // The parameter is a percentage: 75 becomes 0.75.
  const auto reflectivity =
      static_cast<float>(tolvek::read_float_param(params, P::kReflectivity) / 100.0);
  const MaterialShadingSettings shading(material->get_metal_coefficient(),
                                        read_disable_alpha_decal(params));
  std::shared_ptr<tolvek::IDeformationCollection> deformation =
      make_deformation_params(params, comp_size);

  // The checkout moves into the result last, so the parameter pointers read above stay checked out
  // for as long as the result lives.
  return std::make_shared<tolvek::TimeVariableParameters>(
      std::move(camera), std::move(lights), comp_size, &record, source, std::move(backside),
      std::move(reflection), std::move(displacement), std::move(render_input),
      antialiasing.hw_samples, antialiasing.jitter_views, 0, shading,
      tolvek::env_mapping_mode(params[P::kReflectionMappingMode]->u.pd.value), reflectivity,
      tolvek::transparency_peel_layers(params[P::kTransparency3D]->u.pd.value),
      record.model_transform, std::move(deformation), std::move(checkout),
      read_soften_edges(params));
}
