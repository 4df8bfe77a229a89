#pragma once
// A control net's tables on the GPU, as the surface evaluator samples them:
// float textures of one texel per value, nearest filtering, clamped at the
// edges, each uploaded on texture unit 0.

#include <memory>

namespace tolvek {

class ComputeNURBSMeshGPU;
class GlEngine;
class ITextureObject;
class OndrafelMeshKnots;

// The evaluator of the knots' net size and sample count, holding their four
// basis tables. Rebuilt only when either changes.
std::shared_ptr<ComputeNURBSMeshGPU> make_nurbs_evaluator(GlEngine& engine,
                                                          OndrafelMeshKnots& knots);

// The control net in layer pixels (after OndrafelMeshKnots::scale_to_layer),
// the input of ComputeNURBSMeshGPU::compute.
std::shared_ptr<ITextureObject> upload_control_net(GlEngine& engine, OndrafelMeshKnots& knots);

}  // namespace tolvek
