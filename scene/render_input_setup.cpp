/*
 * Builds or reuses the tessellation objects cached in an instance's record, then copies the
 * record's settings into the frame's RenderInput. prepare_tessellation_inputs asks needs_rebuild
 * whether the cached objects still match the working grid and subdivision count. When they don't,
 * it recreates the triangle evaluator, knots and NURBS evaluator together. It refreshes the
 * control net on every call, fills the input through complete_render_input and hands the knots to
 * the mesh.
 */
#include "scene/render_input_setup.h"

#include <algorithm>
#include <memory>

#include "scene/combine_poly_clipping_alpha.h"
#include "scene/compute_nurbs_mesh_gpu.h"
#include "scene/compute_triangle_mesh_gpu.h"
#include "scene/effect_sequence_data.h"
#include "scene/knots_textures.h"
#include "scene/ondrafel_triangle_mesh.h"
#include "scene/tessellation_programs.h"
#include "surface/ondrafel_mesh_knots.h"

namespace tolvek {
namespace {

// The displacement channel as the shaders number it: the luminance of RGB is
// 5, the others keep their numbers; alpha without a displacement layer.
constexpr std::int32_t kShaderChannels[] = {5, 1, 2, 3, 4};
// Used whenever the record has no displacement layer, whatever displace_channel holds.
constexpr std::int32_t kAlphaChannel = 4;

// Mesh evaluation needs at least this many samples.
constexpr std::int32_t kMinSampleCount = 10;

// A rebuild is needed when any cached object is missing, or when the knots were made for another
// sample count or grid size. The t basis holds samples + 1 values per nt, so dividing by nt and
// subtracting one recovers the count. ns − 1 over 3 must equal the column count, as with ns 13 for
// 4 columns.
bool needs_rebuild(const EffectSequenceData& record, const ControlPointGrid& grid, int samples) {
  if (!record.mesh_knots || !record.triangle_evaluator || !record.nurbs_evaluator) return true;
  const OndrafelMeshKnots& knots = *record.mesh_knots;
  const auto t_samples = static_cast<int>(knots.get_basis_t().size() / knots.get_nt()) - 1;
  return t_samples != samples || (knots.get_ns() - 1) / 3 != grid.get_cols() ||
         (knots.get_nt() - 1) / 3 != grid.get_rows();
}

}  // namespace

void complete_render_input(RenderInput& input, const EffectSequenceData& record) {
  input.render_mode = record.render_mode;
  input.subdivisions = record.subdivisions;
  DisplacementSettings& d = input.displacement;
  d.scale = static_cast<float>(record.displace_height);
  d.bias = record.extrude_thickness;
  d.use_alpha_as_mask = record.use_alpha_as_mask;
  d.polygonal_alpha_clip = record.polygonal_alpha_clip;
  d.premultiply = record.premultiply;
  d.lod_bias = record.lod_bias;
  d.alpha_clip_level = record.alpha_clip_level;
  // Channels outside 0..4 fall back to RGB luminance. With a displacement layer, displace_channel
  // 2 stays 2, while 7 becomes 5.
  const bool known_channel = record.displace_channel >= 0 && record.displace_channel <= 4;
  d.channel = !record.has_displace_layer ? kAlphaChannel
              : known_channel            ? kShaderChannels[record.displace_channel]
                                         : kShaderChannels[0];
  // A back-side layer wins over backside_shade: with a layer present the value is 1 even when
  // shading is set.
  input.backside_shading = record.has_backside_layer ? 1 : record.backside_shade != 0 ? 2 : 0;
}

void prepare_tessellation_inputs(RenderInput& input, OndrafelTriangleMesh& mesh, GlEngine& engine,
                                 IAbort& abort) {
  EffectSequenceData& record = *input.sequence;
  const int samples = record.subdivisions;
  input.mesh = &mesh;
  input.subdivisions = samples;
  // Made once and kept in the record; a rebuild does not replace it.
  if (!record.poly_clipping_alpha)
    record.poly_clipping_alpha = std::make_shared<CombinePolyClippingAlpha>();

  // The three objects are replaced together so that they agree on samples and grid size. The NURBS
  // evaluator is made from the new knots, so it must come after them.
  if (needs_rebuild(record, *input.grid, samples)) {
    auto programs = std::make_shared<TessellationPrograms>(abort);
    record.triangle_evaluator =
        std::make_shared<ComputeTriangleMeshGPU>(engine, std::move(programs), samples);
    record.mesh_knots = std::make_shared<OndrafelMeshKnots>(*input.grid, samples);
    record.nurbs_evaluator = make_nurbs_evaluator(engine, *record.mesh_knots);
  }
  // Runs on every call, rebuilt or not, so edits to the control points reach the knots without a
  // rebuild.
  record.mesh_knots->update_control_net(*input.grid);

  complete_render_input(input, record);
  mesh.set_knots(record.mesh_knots);
  // The mesh asks for at least 10 samples: subdivisions 4 requests 10, while the knots and the
  // input keep 4.
  mesh.set_requested_sample_count(std::max(samples, kMinSampleCount));
}

}  // namespace tolvek
