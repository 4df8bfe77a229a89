#pragma once
// A deliverable loaded on a host of its own, set up as a host does before
// its first frame, rendering a small partly transparent footage layer
// through the host's two-phase frame request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/composition/applied_effect.h"
#include "host/host.h"
#include "host/render/smart_render.h"
#include "named_param.h"
#include "support/plate_composition.h"

constexpr A_long kFrameWidth = 64;
constexpr A_long kFrameHeight = 48;

// The effect's layer fills the composition, every pixel its own and partly
// transparent, so that a sheet drawn from another instance's data shows.
inline fxhost::Composition rendering_composition(int depth) {
  return plate_composition(kFrameWidth, kFrameHeight, depth, [](A_long x, A_long y) {
    return PF_PixelFloat{float((x + 2 * y) % 9) / 8.0f, x / float(kFrameWidth - 1),
                         y / float(kFrameHeight - 1), float((x * 7 + y * 3) % 11) / 10.0f};
  });
}

// A frame's output, channel by channel, as the host reads it.
using Frame = std::vector<float>;

// Global set-up, parameters and one instance on the composition's layer;
// taken down in the reverse order (tear_down(), or at the latest when it
// goes), and the library unloaded with it.
class RenderingDeliverable {
 public:
  RenderingDeliverable(const char* plugin, int depth) : host_(plugin) {
    host_.composition().set_composition(rendering_composition(depth));
    EXPECT_EQ(host_.call(PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
    EXPECT_EQ(host_.setup_params().err, PF_Err_NONE);
    effect_ = std::make_unique<fxhost::AppliedEffect>(
        host_.services(), host_.library().entry_point(), host_.arbitrary());
    const auto set = [this](const char* name, auto edit) {
      set_named_param(host_.params(), *effect_, name, edit);
    };
    // The coarsest fixed tessellation and no antialiasing: the defaults take
    // minutes a frame on a sanitized llvmpipe.
    set("Adaptive", [](PF_ParamDefUnion& u) { u.bd.value = 0; });
    set("Subdivisions", [](PF_ParamDefUnion& u) { u.fd.value = 32 << 16; });
    set("Antialiasing", [](PF_ParamDefUnion& u) { u.pd.value = 1; });
    EXPECT_EQ(effect_->set_up().err, PF_Err_NONE);
  }
  ~RenderingDeliverable() { tear_down(); }
  RenderingDeliverable(const RenderingDeliverable&) = delete;
  RenderingDeliverable& operator=(const RenderingDeliverable&) = delete;

  // Sequence and global tear-down; the library stays loaded until this
  // object goes.
  void tear_down() {
    if (!effect_) return;
    effect_.reset();
    EXPECT_EQ(host_.call(PF_Cmd_GLOBAL_SETDOWN).err, PF_Err_NONE);
    EXPECT_EQ(host_.log().violations(), std::vector<std::string>{});
  }

  Frame render() {
    fxhost::SmartRender& smart = host_.services().area<fxhost::SmartRender>();
    const fxhost::FrameOutcome outcome = smart.render(*effect_, 0, smart.whole_output());
    EXPECT_TRUE(outcome.rendered()) << outcome.result.err << " " << outcome.result.message;
    Frame frame;
    if (!outcome.rendered()) return frame;
    const fxhost::OutputWorld& world = *outcome.output;
    for (A_long y = 0; y < world.height(); ++y)
      for (A_long x = 0; x < world.width(); ++x) {
        const PF_PixelFloat p = world.pixel(x, y);
        frame.insert(frame.end(), {p.alpha, p.red, p.green, p.blue});
      }
    return frame;
  }

 private:
  fxhost::Host host_;
  std::unique_ptr<fxhost::AppliedEffect> effect_;
};
