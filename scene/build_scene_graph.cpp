/*
 * Builds one frame's scene: it polls for abort, makes a fresh graph lit by the frame's projector
 * lights and gives it a single render pass over the frame's textures whose content is the
 * instancing node. build_instancing_node re-tessellates the sequence's triangle mesh into that
 * node from the sequence's layer size, evaluators, height-map target and refinement settings. The
 * frame's camera is passed through unchanged beside the graph.
 */
#include "scene/build_scene_graph.h"

#include "core/abort.h"
#include "scene/effect_sequence_data.h"
#include "scene/ondrafel_triangle_mesh.h"

namespace tolvek {
namespace {

// The render mode value that means wireframe; the mesh update receives only the comparison as a
// bool.
constexpr int kWireframeMode = 0;

}  // namespace

BuiltSceneGraph build_scene_graph(const TimeVariableParameters& frame, const TextureSet& textures,
                                  GlEngine& engine, IAbort& abort, bool side_walls,
                                  int& completed_iterations) {
  // Polled before anything is allocated, so an abort costs no graph or tessellation work.
  abort.poll();
  auto graph = std::make_shared<SceneGraph>();
  graph->set_projector_lights(frame.lights);
  graph->add_pass(RenderPass(
      textures, build_instancing_node(frame, engine, abort, side_walls, completed_iterations)));
  return {graph, frame.camera};
}

std::shared_ptr<GeneratorInstancingNode> build_instancing_node(const TimeVariableParameters& frame,
                                                               GlEngine& engine, IAbort& abort,
                                                               bool side_walls,
                                                               int& completed_iterations) {
  // render_input, sequence and model_transform are dereferenced without checks and must be set on
  // the frame.
  const RenderInput& input = *frame.render_input;
  EffectSequenceData& sequence = *frame.sequence;
  auto node = std::make_shared<GeneratorInstancingNode>(input.instancing, *frame.model_transform);
  // The mesh update fills the new node and writes the completed refinement passes into
  // `completed_iterations`, which the caller gets back through build_scene_graph.
  sequence.triangle_mesh->update(engine, node, input.render_mode == kWireframeMode, abort,
                                 {sequence.layer_width, sequence.layer_height},
                                 *sequence.nurbs_evaluator, *sequence.triangle_evaluator,
                                 input.displacement, sequence.height_map_target, sequence.adaptive,
                                 sequence.max_iterations, sequence.tolerance, side_walls,
                                 completed_iterations);
  return node;
}

}  // namespace tolvek
