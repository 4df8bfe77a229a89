/*
 * Renders one frame on the render thread. render_frame checks the requested sizes against the
 * driver limits and uploads the source and optional layers. It renders the height map through the
 * sequence's poly-clipping step, then builds and tessellates the scene graph. render_scene_graph
 * takes a pooled renderer chain and output target, renders the shadow maps and the scene.
 * MainRender wraps render_frame as a job that also reads the target back, and run_main_render
 * posts that job. abort.poll() runs between stages, and mark_stage reports each finished stage to
 * an optional observer.
 */
#include "scene/main_render.h"

#include <GL/glew.h>

#include <algorithm>
#include <limits>

#include "core/abort.h"
#include "engine/check_gl.h"
#include "engine/explicit_lod_sampling_guard.h"
#include "engine/gl_engine.h"
#include "engine/readback.h"
#include "scene/build_scene_graph.h"
#include "scene/combine_poly_clipping_alpha.h"
#include "scene/effect_sequence_data.h"
#include "scene/frame_size_check.h"
#include "scene/renderer_chain.h"
#include "scene/shadow_caster_collection.h"
#include "scene/shadow_sources.h"

namespace tolvek {
namespace {

// This render_mode value selects depth output: peeling is not counted for it, and the chain is
// built with depth_mode set.
constexpr int kDepthRenderMode = 2;
constexpr int kTrilinear = 2;
constexpr int kLinear = 1;
constexpr int kNearest = 0;
constexpr int kClampToBorder = 0;
constexpr int kClampToEdge = 1;

// A null view and a view with a zero side are both treated as absent.
bool has_area(const std::shared_ptr<I2dArrayAccessor>& view) {
  return view && view->get_width() > 0 && view->get_height() > 0;
}

// Clamps a 64-bit side to the int range, so an oversized layer reaches the size check as INT_MAX
// instead of wrapping.
int side_of(std::uint64_t pixels) {
  return static_cast<int>(std::min<std::uint64_t>(pixels, std::numeric_limits<int>::max()));
}

// What the frame will ask the driver for, as the size check sees it.
FrameSizeRequest size_request_of(const FrameOutput& output, const TimeVariableParameters& frame) {
  const RenderInput& input = *frame.render_input;
  FrameSizeRequest request;
  request.width = output.width;
  request.height = output.height;
  request.bit_depth = input.bit_depth;
  request.samples = static_cast<int>(frame.hw_samples);
  // Peeling counts only when peel layers were asked for and the frame is not a depth render.
  request.peeling = frame.peel_layers.has_value() && input.render_mode != kDepthRenderMode;
  request.views = frame.jitter_views > 0 || frame.lens_views > 0;
  // The effect's layer and the back-side layer are the ones uploaded with kTrilinear, so only they
  // are flagged as mipmapped.
  const struct {
    const char* name;
    const std::shared_ptr<I2dArrayAccessor>& view;
    bool mipmapped;
  } layers[] = {{"the effect's layer", frame.source, true},
                {"the back-side layer", frame.backside, true},
                {"the reflection layer", frame.reflection, false},
                {"the displacement layer", frame.displacement, false}};
  for (const auto& layer : layers) {
    // Absent or empty layers add nothing to the request.
    if (!has_area(layer.view)) continue;
    request.layers.push_back({layer.name, side_of(layer.view->get_width()),
                              side_of(layer.view->get_height()), layer.mipmapped});
  }
  return request;
}

// The chain is pooled: it must not keep the frame's observer past the frame,
// also when the frame fails.
class ObservedChain {
 public:
  ObservedChain(RendererAllocationProxy& chain, IFrameStageObserver* stages) : chain_(chain) {
    chain_.set_stage_observer(stages);
  }
  ~ObservedChain() { chain_.set_stage_observer(nullptr); }
  ObservedChain(const ObservedChain&) = delete;
  ObservedChain& operator=(const ObservedChain&) = delete;

 private:
  RendererAllocationProxy& chain_;
};

// The camera here has already been cropped to the output window by render_frame.
struct SceneRenderInputs {
  SceneGraph& scene;
  std::shared_ptr<IVirtualCameraParameters> camera;
  GLuint height_map;
  TSize2D<int> height_map_size;
  const RenderInput& render_input;
  ILightCollection& lights;
  const MaterialShadingSettings& shading;
  std::optional<std::int32_t> peel_layers;
  int multisample_count;
  int lens_views;
  int jitter_views;
  std::shared_ptr<IDeformationCollection> deformation;
  int shader_type;
};

std::shared_ptr<IRenderTarget> render_scene_graph(GlEngine& engine, IAbort& abort,
                                                  const FrameOutput& output,
                                                  const SceneRenderInputs& in,
                                                  IFrameStageObserver* stages) {
  // Without a height map, displacement stays default-constructed, so no displacement settings from
  // the render input reach the chain.
  DisplacementSettings displacement;
  if (in.height_map != 0) displacement = in.render_input.displacement;

  // This spec describes the chain that acquire_renderer returns; projective is always false here,
  // and displacement is on only when a height map exists.
  RendererSpec description;
  description.engine = &engine;
  description.bit_depth = in.render_input.bit_depth;
  description.displacement = in.height_map != 0;
  description.projective = false;
  description.peel_layers = in.peel_layers;
  description.shader_type = in.shader_type;
  description.multisample_count = in.multisample_count;
  description.lens_views = in.lens_views;
  description.jitter_views = in.jitter_views;
  description.depth_mode = in.render_input.render_mode == kDepthRenderMode;
  std::shared_ptr<RendererAllocationProxy> chain = acquire_renderer(description);

  // A missing deformation becomes a NoDeformation, so the shadow and scene passes can always
  // dereference it.
  std::shared_ptr<IDeformationCollection> deformation =
      in.deformation ? in.deformation : std::make_shared<NoDeformation>();
  // The output target takes the output's size, not the full frame's, to match the cropped camera.
  std::shared_ptr<RenderTarget> target = engine.acquire_render_target(
      output.width, output.height, 1, in.render_input.bit_depth, false, kNearest, kClampToEdge);

  // The height map is read at a fixed level of detail by every draw below.
  ExplicitLodSamplingGuard height_map_sampling(in.height_map);
  // The shadow maps are rendered here, with the depth-only program for this bit depth, into the
  // engine's shadow-map array; this happens before "shadow maps" is marked.
  ShadowCasterParamsCollection sources(in.scene, in.lights);
  ShadowCasterCollection shadows(in.scene,
                                 *engine.get_depth_only_program(in.render_input.bit_depth), sources,
                                 *deformation, engine.get_shadow_map_array());
  mark_stage(stages, "shadow maps");
  // The observer is attached only after the shadow maps, so it sees the chain's own stages; it is
  // detached when this function returns or throws.
  const ObservedChain observed(*chain, stages);
  chain->render(in.scene, abort, in.camera, in.lights, shadows, static_cast<int>(in.height_map),
                in.shading, *deformation, in.height_map_size, displacement, *target);
  return target;
}

}  // namespace

int select_shader_type(bool side_walls, bool has_backside, std::int32_t backside_shading) {
  if (side_walls) return 0;
  if (has_backside) return 2;
  return backside_shading != 0 ? 1 : 0;
}

std::shared_ptr<IRenderTarget> render_frame(GlEngine& engine, IAbort& abort,
                                            const FrameOutput& output,
                                            TimeVariableParameters& frame, bool side_walls,
                                            std::int64_t& triangle_count,
                                            std::int32_t& completed_iterations,
                                            IFrameStageObserver* stages) {
  abort.poll();
  // The size check runs before any upload, so an oversized frame is refused before it takes GPU
  // memory.
  check_frame_size(size_request_of(output, frame), engine.get_size_limits(), GlProxyProbe());
  const RenderInput& input = *frame.render_input;
  EffectSequenceData& sequence = *frame.sequence;
  const int shader_type =
      select_shader_type(side_walls, frame.backside != nullptr, input.backside_shading);

  // The source layer is required: its size and bit depth set the height-map target below.
  std::shared_ptr<ITextureObject> source =
      engine.upload_texture(frame.source, GL_TEXTURE0, kTrilinear, kClampToEdge, 0);
  std::shared_ptr<ITextureObject> backside;
  if (has_area(frame.backside))
    backside = engine.upload_texture(frame.backside, GL_TEXTURE0, kTrilinear, kClampToEdge, 0);
  std::shared_ptr<ITextureObject> reflection;
  if (has_area(frame.reflection))
    reflection = engine.upload_texture(frame.reflection, GL_TEXTURE0, kLinear, kClampToEdge,
                                       frame.env_mapping != 0 ? 1 : 0);
  // The height map matches the source layer's size and bit depth. With side walls and softened
  // edges it clamps to the border; otherwise it clamps to the edge.
  sequence.height_map_target = engine.acquire_render_target(
      source->get_width(), source->get_height(), 1, source->get_bit_depth(), false, kLinear,
      side_walls && frame.soften_edges ? kClampToBorder : kClampToEdge);
  // A view of no area is as good as none: it has nothing to displace by.
  std::shared_ptr<ITextureObject> displacement;
  if (has_area(frame.displacement))
    displacement = engine.upload_texture(frame.displacement, GL_TEXTURE0, kLinear, kClampToEdge, 0);
  // Writes the height map from the source and the optional displacement; later draws read it
  // through the GL name of its first texture.
  sequence.poly_clipping_alpha->run(*source, displacement, *sequence.height_map_target);
  RenderTarget& height_map = *sequence.height_map_target;
  const GLuint height_map_name = height_map.get_textures().front()->get_gl_name();
  const TSize2D<int> height_map_size = {static_cast<int>(height_map.get_width()),
                                        static_cast<int>(height_map.get_height())};
  mark_stage(stages, "upload and height map");
  abort.poll();

  const TextureSet textures(source, backside, reflection, frame.reflectivity, frame.env_mapping,
                            engine.get_isotropic_sampler());
  // Builds and tessellates the graph, updating completed_iterations; the graph's triangle count
  // goes back to the caller through triangle_count.
  const BuiltSceneGraph built =
      build_scene_graph(frame, textures, engine, abort, side_walls, completed_iterations);
  triangle_count = built.graph->count_triangles();
  mark_stage(stages, "tessellation");
  abort.poll();

  // The camera is cropped to output.window, so the output target shows only that part of the
  // frame.
  std::shared_ptr<IRenderTarget> target =
      render_scene_graph(engine, abort, output,
                         {*built.graph, crop_camera(built.camera, output.window), height_map_name,
                          height_map_size, input, *frame.lights, frame.shading, frame.peel_layers,
                          static_cast<int>(frame.hw_samples), static_cast<int>(frame.lens_views),
                          static_cast<int>(frame.jitter_views), frame.deformation, shader_type},
                         stages);
  abort.poll();
  return target;
}

// Renders, reads the target into a pack buffer and stores it as the job's result; the target's own
// width, height and bit depth describe the image.
void MainRender::operator()(GlEngine& engine) const {
  std::shared_ptr<IRenderTarget> target =
      render_frame(engine, *abort_, output_, *frame_, side_walls_, *triangle_count_,
                   *completed_iterations_, stages_);
  std::shared_ptr<PBO> buffer = read_back_render_target(engine, *target);
  *result_ = wrap_readback_pbo(std::move(buffer), target->get_width(), target->get_height(),
                               target->get_bit_depth());
  mark_stage(stages_, "read-back");
}

std::shared_ptr<I2dArrayAccessor> run_main_render(RenderThread& render_thread, IAbort& abort,
                                                  const FrameOutput& output,
                                                  TimeVariableParameters& frame, bool side_walls,
                                                  std::int64_t& triangle_count,
                                                  std::int32_t& completed_iterations) {
  // Starts empty; run_main_render returns whatever the MainRender job stores here through its
  // result pointer.
  std::shared_ptr<I2dArrayAccessor> result;
  render_thread.execute(MainRender(abort, output, &frame, side_walls, &triangle_count,
                                   &completed_iterations, &result));
  return result;
}

}  // namespace tolvek
