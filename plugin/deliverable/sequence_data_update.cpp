/*
 * Fills the instance's EffectSequenceData record from the checked-out parameters.
 * update_sequence_data_for_frame holds the record and the stored grid under scoped locks and
 * passes them to update_sequence_data_from_params. That function reads the render and displacement
 * settings, the render size and the full-resolution layer geometry, and then the camera matrices
 * and the model transform. It then rebuilds the working grid from the stored one, merges in the
 * animated control points under the global data lock, and applies automatic tangents last. The
 * order matters, because the model transform and the tangents read layer sizes and downsample
 * factors written earlier in the same call.
 */
#include "plugin/deliverable/sequence_data_update.h"

#include <algorithm>

#include "plugin/ae_camera_adaptor.h"
#include "plugin/ae_camera_wrapper.h"
#include "plugin/composition_queries.h"
#include "plugin/control_point_layer_size.h"
#include "plugin/deliverable/control_point_param_values.h"
#include "plugin/deliverable/params/effect_param_index.h"
#include "plugin/downsample_factor.h"
#include "plugin/material_param_values.h"
#include "plugin/param_readers.h"
#include "plugin/scoped_arb_lock.h"
#include "plugin/scoped_global_data_lock.h"
#include "plugin/scoped_sequence_data_lock.h"

namespace {

using P = EffectParamIndex;
using tolvek::read_checkbox_param;
using tolvek::read_fixed_param;
using tolvek::read_float_param;

// "Wireframe", "Full Render", "Depth".
constexpr std::int32_t kRenderModes[] = {0, 1, 2};
// "RGB(Luma)", "Red", "Green", "Blue", "Alpha".
constexpr std::int32_t kDisplaceChannels[] = {0, 1, 2, 3, 4};

// Adaptive tessellation refines further, so it starts from fewer samples.
constexpr int kMaxAdaptiveSubdivisions = 256;
// Worked example: a Subdivisions value of 1000 becomes 600, or 256 with Adaptive on. A value below
// 32 is raised to 32.
constexpr int kMaxSubdivisions = 600;
constexpr int kMinSubdivisions = 32;

// Returns false for a negative index, an empty slot, or a layer parameter with no pixel data.
bool has_layer(PF_ParamDef* const params[], int index) {
  return index >= 0 && params[index] && params[index]->u.ld.data;
}

// Adaptive must be read before Subdivisions, because it chooses the cap used there.
void read_render_settings(PF_ParamDef* const params[], EffectSequenceData& record) {
  record.render_mode = tolvek::lookup_popup(params, P::kRenderMode, kRenderModes);
  // Forces the backside shade mode into the range 0 to 2.
  record.backside_shade = std::clamp(get_backside_shade_mode(params), 0, 2);
  record.adaptive = read_checkbox_param(params, P::kAdaptive);
  const int most = record.adaptive ? kMaxAdaptiveSubdivisions : kMaxSubdivisions;
  record.subdivisions =
      std::max(std::min(static_cast<int>(read_fixed_param(params, P::kSubdivisions)), most),
               kMinSubdivisions);
  record.max_iterations = tolvek::read_slider_param(params, P::kMaxIterations);
  record.tolerance = static_cast<float>(read_float_param(params, P::kTolerance));

  record.has_displace_layer = has_layer(params, P::kDisplaceLayer);
  record.use_alpha_as_mask = read_checkbox_param(params, P::kUseAlphaAsMask);
  record.polygonal_alpha_clip = read_checkbox_param(params, P::kEnablePolygonalAlphaClip);
  record.premultiply = read_checkbox_param(params, P::kPremultiply);
  record.displace_channel = tolvek::lookup_popup(params, P::kUseLayers, kDisplaceChannels);
  record.displace_height = read_fixed_param(params, P::kDisplaceHeight);
  record.extrude_thickness = get_extrude_thickness(params);
  // Alpha Level is a percentage, so 50 becomes 0.5.
  record.alpha_clip_level = static_cast<float>(read_float_param(params, P::kAlphaLevel) / 100.0);
}

// The tangents the automatic-tangent controls ask for, when they are on.
void apply_auto_tangents(PF_ParamDef* const params[], const EffectSequenceData& record,
                         ControlPointGrid& grid) {
  // When the control is off, the grid keeps exactly the points it already holds.
  if (!read_checkbox_param(params, P::kAutoTangentsEnable)) return;
  AutoTangentSettings settings;
  settings.enabled = true;
  // A tension of 0 gives a size of 1.0, and a tension of -50 gives 0.5.
  settings.size = (100.0 + read_float_param(params, P::kTangentTension)) / 100.0;
  settings.u_edge_angle = read_fixed_param(params, P::kRowsEndpointsBias);
  settings.u_interior_angle = read_fixed_param(params, P::kRowsMidpointsBias);
  settings.v_edge_angle = read_fixed_param(params, P::kColsEndpointsBias);
  settings.v_interior_angle = read_fixed_param(params, P::kColsMidpointsBias);
  settings.mirror_u = read_checkbox_param(params, P::kRowsEndpointOppositeBias);
  settings.mirror_v = read_checkbox_param(params, P::kColsEndpointOppositeBias);
  // The copy serves as the source, so the call never reads the grid it is writing.
  const ControlPointGrid plain = grid;
  // The aspect ratio comes from the layer size already in the record; for example, 1920 by 1080
  // gives about 1.78.
  grid.copy_with_auto_tangents(
      plain, 1.0, static_cast<double>(record.layer_width) / record.layer_height, 1.0, settings);
}

}  // namespace

// Both locks stay held across the call, so the record and the stored grid cannot move while they
// are in use.
PF_Err update_sequence_data_for_frame(const PF_InData* in_data, PF_ParamDef* params[],
                                      PF_EffectWorld* input_world) {
  const ScopedSequenceDataLock sequence(in_data);
  const ScopedArbLock arb(in_data, params, P::kMeshDistortion);
  return update_sequence_data_from_params(in_data, params, &sequence.get(), arb.grid(),
                                          input_world);
}

PF_Err update_sequence_data_from_params(const PF_InData* in_data, PF_ParamDef* params[],
                                        EffectSequenceData* record, const ControlPointGrid& stored,
                                        PF_EffectWorld* input_world) {
  // A null record returns an error before any field is touched.
  if (!record) return PF_Err_BAD_CALLBACK_PARAM;
  read_render_settings(params, *record);
  update_ui_camera(in_data, *record);

  record->render_width = in_data->width;
  record->render_height = in_data->height;
  record->downsample_x = tolvek::downsample_factor(in_data->downsample_x);
  record->downsample_y = tolvek::downsample_factor(in_data->downsample_y);
  // full_resolution scales the sizes and origin of a downsampled input world back to full
  // resolution.
  if (input_world && input_world->data) {
    using tolvek::full_resolution;
    record->layer_width = full_resolution(input_world->width, in_data->downsample_x);
    record->layer_height = full_resolution(input_world->height, in_data->downsample_y);
    record->layer_origin_x = full_resolution(input_world->origin_x, in_data->downsample_x);
    record->layer_origin_y = full_resolution(input_world->origin_y, in_data->downsample_y);
  }
  record->pre_blur = read_pre_blur(params);

  // The projection is taken once and serves both the model transform and the record. The view
  // matrix is read again from the same camera.
  const tolvek::AECameraAdaptor camera{tolvek::AECameraWrapper(in_data)};
  const Matrix4d projection = camera.get_projection_matrix();
  record->model_transform = make_model_transform(in_data, params, *record, projection, camera);
  record->camera_projection = projection;
  record->camera_view = camera.get_view_matrix();

  // The grid restarts from the stored value on every call, so control points and tangents from the
  // previous frame do not build up.
  record->grid = stored;
  {
    // The global data lock is needed only to read aegp_plugin_id. The scope releases it before the
    // tangents are computed.
    const ScopedGlobalDataLock global(in_data);
    read_control_point_params(
        in_data, global->aegp_plugin_id, params,
        tolvek::get_control_point_layer_size(in_data, params[P::kInputLayer], *record),
        record->grid);
  }
  // Runs after the control points are read, so the tangents follow the animated positions.
  apply_auto_tangents(params, *record, record->grid);
  return PF_Err_NONE;
}

// Builds the layer's ModelingTransform from the 3D and 2D transform parameters, the camera and the
// sizes of the composition and the render.
tolvek::ModelingTransform make_model_transform(const PF_InData* in_data,
                                               PF_ParamDef* const params[],
                                               const EffectSequenceData& record,
                                               const Matrix4d& projection,
                                               const tolvek::IVirtualCameraParameters& camera) {
  const tolvek::TSize2D<std::int32_t> comp = tolvek::get_comp_dimensions(in_data);
  // A text or shape layer's world starts where its content does, not at the
  // layer's corner: the anchor moves so that its centre lands where an image
  // layer's would.
  double offset_x = 0.0, offset_y = 0.0;
  const tolvek::EffectLayerKind kind = tolvek::get_effect_layer_kind(in_data);
  // Worked example: a text layer with origin 100 and width 200 in a composition 1920 wide gives
  // 100 + 100 - 960 = -760, so anchor X grows by 760.
  if (kind == tolvek::kTextLayer || kind == tolvek::kShapeLayer) {
    offset_x = record.layer_origin_x + record.layer_width / 2.0 - comp.width / 2.0;
    offset_y = record.layer_origin_y + record.layer_height / 2.0 - comp.height / 2.0;
  }
  const Point3d position{read_fixed_param(params, P::kPositionX),
                         read_fixed_param(params, P::kPositionY),
                         read_fixed_param(params, P::kPositionZ)};
  const Point3d rotation{read_fixed_param(params, P::kRotationX),
                         read_fixed_param(params, P::kRotationY),
                         read_fixed_param(params, P::kRotationZ)};
  const Point3d anchor{read_fixed_param(params, P::kAnchorX) - offset_x,
                       read_fixed_param(params, P::kAnchorY) - offset_y,
                       read_fixed_param(params, P::kAnchorZ)};
  // Percentages become factors, so 100 becomes 1.0. Only X is multiplied by the pixel aspect.
  const Point3d scale{
      read_float_param(params, P::kScaleX) / 100.0 * tolvek::get_pixel_aspect(in_data),
      read_float_param(params, P::kScaleY) / 100.0, read_float_param(params, P::kScaleZ) / 100.0};
  // The 2D offsets are multiplied by the record's downsample factors, which
  // update_sequence_data_from_params writes before it calls this function.
  const tolvek::Offset2d position_2d{
      read_float_param(params, P::kPosition2DX) * record.downsample_x,
      read_float_param(params, P::kPosition2DY) * record.downsample_y};
  const tolvek::Offset2d anchor_2d{read_float_param(params, P::kAnchor2DX) * record.downsample_x,
                                   read_float_param(params, P::kAnchor2DY) * record.downsample_y};
  const tolvek::TSize2D<std::int32_t> render = tolvek::get_comp_render_size(in_data);
  return tolvek::ModelingTransform(rotation, Point3d{}, scale, position, anchor, position_2d,
                                   anchor_2d, camera.get_view_matrix(), projection,
                                   {render.width, render.height}, {comp.width, comp.height});
}

bool read_disable_alpha_decal(PF_ParamDef* const params[]) {
  return read_checkbox_param(params, P::kDisableAlphaDecal);
}

double read_pre_blur(PF_ParamDef* const params[]) { return read_float_param(params, P::kPreBlur); }

// The material parameters are read as one block that starts at kAmbient.
std::shared_ptr<tolvek::AEMaterialAdaptor> make_material(PF_ParamDef* const params[]) {
  return std::make_shared<tolvek::AEMaterialAdaptor>(
      tolvek::read_material_params(params, P::kAmbient));
}
