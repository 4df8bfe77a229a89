#pragma once
// A frame's scene: the instancing node over the freshly tessellated mesh of
// the instance, as the one pass of a new graph lit by the frame's lights.
//
//   SceneGraph (projector lights = the frame's lights)
//     RenderPass (the frame's textures)
//       GeneratorInstancingNode
//         master and one ModelingTransformationNode per copy, all over
//           the shared PureParent
//             SeparatorNode
//               WireframeNode (in the Wireframe render mode only)
//               TriangleMeshNode

#include <memory>
#include <utility>

#include "scene/generator_instancing_node.h"
#include "scene/scene_graph.h"
#include "scene/texture_set.h"
#include "scene/time_variable_parameters.h"

namespace tolvek {

class GlEngine;
class IAbort;

struct BuiltSceneGraph {
  std::shared_ptr<SceneGraph> graph;
  std::shared_ptr<IVirtualCameraParameters> camera;
};

// Tessellates through the instance's triangle mesh on the way; the
// completed refinement passes are written into `completed_iterations`.
BuiltSceneGraph build_scene_graph(const TimeVariableParameters& frame, const TextureSet& textures,
                                  GlEngine& engine, IAbort& abort, bool side_walls,
                                  int& completed_iterations);

std::shared_ptr<GeneratorInstancingNode> build_instancing_node(const TimeVariableParameters& frame,
                                                               GlEngine& engine, IAbort& abort,
                                                               bool side_walls,
                                                               int& completed_iterations);

}  // namespace tolvek
