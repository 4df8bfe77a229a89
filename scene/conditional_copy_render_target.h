#pragma once
// Turns whatever the chain drew into (a texture-backed target or a
// multisample buffer) into a target whose first texture holds the image, so
// that accumulation can sample it.

#include <memory>

#include "engine/render_target.h"

namespace tolvek {

class GlEngine;

class ConditionalCopyRenderTarget : public IRenderTargetVisitor {
 public:
  explicit ConditionalCopyRenderTarget(GlEngine* engine) : engine_(engine) {}

  // The visited target itself, held without ownership.
  void visit_render_target(RenderTarget& target) override;
  // A pooled resolved copy.
  void visit_render_buffer(RenderBuffer& buffer) override;

  const std::shared_ptr<RenderTarget>& get_result() const { return result_; }
  void release() { result_.reset(); }

 private:
  std::shared_ptr<RenderTarget> result_;
  GlEngine* engine_;
};

}  // namespace tolvek
