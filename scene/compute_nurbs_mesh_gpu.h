#pragma once
// Evaluates the control net's surface on the GPU into three float textures
// of (n + 1)² samples, sample k at parameter k / n: the position and the
// derivatives along s and t per unit parameter, in layer pixels.

#include <memory>

#include "scene/nurbs_evaluation_program.h"

namespace tolvek {

class GlEngine;
class ITextureObject;
class RenderTarget;

class ComputeNURBSMeshGPU {
 public:
  // The four basis tables of a net of ns × nt points at n + 1 samples.
  ComputeNURBSMeshGPU(int subdivisions, int ns, int nt, std::shared_ptr<ITextureObject> s_basis,
                      std::shared_ptr<ITextureObject> t_basis,
                      std::shared_ptr<ITextureObject> ds_basis,
                      std::shared_ptr<ITextureObject> dt_basis);
  virtual ~ComputeNURBSMeshGPU() = default;
  ComputeNURBSMeshGPU(const ComputeNURBSMeshGPU&) = delete;
  ComputeNURBSMeshGPU& operator=(const ComputeNURBSMeshGPU&) = delete;

  // A pooled float target with three textures; the depth test is left off.
  std::shared_ptr<RenderTarget> compute(GlEngine& engine, ITextureObject& control_points);

  int get_subdivisions() const { return subdivisions_; }

 private:
  NurbsEvaluationProgram program_;
  int subdivisions_;
  std::shared_ptr<ITextureObject> s_basis_;
  std::shared_ptr<ITextureObject> t_basis_;
  std::shared_ptr<ITextureObject> ds_basis_;
  std::shared_ptr<ITextureObject> dt_basis_;
};

}  // namespace tolvek
