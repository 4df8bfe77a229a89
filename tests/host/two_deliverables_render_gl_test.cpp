// Both deliverables rendering in one process through the host's two-phase
// frame request, each on a host of its own, alternately: every frame is the
// one the same deliverable renders alone in a fresh process-like host, and
// one of them going away leaves the other rendering as before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/composition/applied_effect.h"
#include "host/composition/layer_defaults.h"
#include "host/host.h"
#include "host/render/smart_render.h"
#include "support/named_case.h"
#include "support/thread_count.h"

namespace {

constexpr A_long kWidth = 64;
constexpr A_long kHeight = 48;

// The effect's layer fills the composition, every pixel its own and partly
// transparent, so that a sheet drawn from another instance's data shows.
fxhost::Composition composition(int depth) {
  fxhost::Composition comp;
  comp.width = kWidth;
  comp.height = kHeight;
  comp.depth = depth;
  fxhost::Layer layer = fxhost::make_layer(comp, fxhost::LayerKind::kFootage, "Plate");
  std::vector<float> argb;
  for (A_long y = 0; y < kHeight; ++y)
    for (A_long x = 0; x < kWidth; ++x)
      argb.insert(argb.end(), {float((x + 2 * y) % 9) / 8.0f, x / float(kWidth - 1),
                               y / float(kHeight - 1), float((x * 7 + y * 3) % 11) / 10.0f});
  layer.pixels = std::make_shared<fxhost::LayerPixels>(kWidth, kHeight, std::move(argb));
  comp.layers.push_back(layer);
  return comp;
}

// A frame's output, channel by channel, as the host reads it.
using Frame = std::vector<float>;

// One deliverable on a host of its own: global set-up, parameters and one
// instance on the composition's layer; taken down in the reverse order.
class Deliverable {
 public:
  Deliverable(const char* plugin, int depth) : host_(plugin) {
    host_.composition().set_composition(composition(depth));
    EXPECT_EQ(host_.call(PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
    EXPECT_EQ(host_.setup_params().err, PF_Err_NONE);
    effect_ = std::make_unique<fxhost::AppliedEffect>(
        host_.services(), host_.library().entry_point(), host_.arbitrary());
    // The coarsest fixed tessellation and no antialiasing: the defaults take
    // minutes a frame on a sanitized llvmpipe.
    set("Adaptive", [](PF_ParamDefUnion& u) { u.bd.value = 0; });
    set("Subdivisions", [](PF_ParamDefUnion& u) { u.fd.value = 32 << 16; });
    set("Antialiasing", [](PF_ParamDefUnion& u) { u.pd.value = 1; });
    EXPECT_EQ(effect_->set_up().err, PF_Err_NONE);
  }
  ~Deliverable() {
    effect_.reset();
    EXPECT_EQ(host_.call(PF_Cmd_GLOBAL_SETDOWN).err, PF_Err_NONE);
    EXPECT_EQ(host_.log().violations(), std::vector<std::string>{});
  }
  Deliverable(const Deliverable&) = delete;
  Deliverable& operator=(const Deliverable&) = delete;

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
  template <typename Edit>
  void set(const std::string& name, Edit edit) {
    for (std::size_t index = 1; index < host_.params().size(); ++index)
      if (host_.params().at(index).name() == name) {
        PF_ParamDefUnion value = effect_->instance().value(index);
        edit(value);
        effect_->instance().set_value(index, value);
        return;
      }
    ADD_FAILURE() << "no parameter " << name;
  }

  fxhost::Host host_;
  std::unique_ptr<fxhost::AppliedEffect> effect_;
};

Frame render_alone(const char* plugin, int depth) { return Deliverable(plugin, depth).render(); }

// Channels that are not transparent black: a frame that drew nothing would
// equal any other such frame.
std::size_t drawn(const Frame& frame) {
  std::size_t count = 0;
  for (float c : frame) count += c != 0.0f;
  return count;
}

struct Depth {
  std::string name;
  int bits;
};

class TwoDeliverablesRendering : public ::testing::TestWithParam<Depth> {};

// llvmpipe draws every pixel alike whether it runs threads of its own or
// not (LP_NUM_THREADS=0, as the tests run), so equality is exact.
TEST_P(TwoDeliverablesRendering, AlternateFramesEqualEachRenderedAlone) {
  const int depth = GetParam().bits;
  const Frame ondrafel_alone = render_alone(ONDRAFEL_PLUGIN, depth);
  const Frame kalivrant_alone = render_alone(KALIVRANT_PLUGIN, depth);
  ASSERT_EQ(ondrafel_alone.size(), std::size_t(4 * kWidth * kHeight));
  ASSERT_EQ(kalivrant_alone.size(), ondrafel_alone.size());
  EXPECT_GT(drawn(ondrafel_alone), ondrafel_alone.size() / 4);
  EXPECT_GT(drawn(kalivrant_alone), kalivrant_alone.size() / 4);

  const int threads_before = settled_thread_count(0);
  auto ondrafel = std::make_unique<Deliverable>(ONDRAFEL_PLUGIN, depth);
  Deliverable kalivrant(KALIVRANT_PLUGIN, depth);
  EXPECT_EQ(count_threads(), threads_before + 2);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    EXPECT_TRUE(ondrafel->render() == ondrafel_alone);
    EXPECT_TRUE(kalivrant.render() == kalivrant_alone);
  }

  // One goes, its render thread and library with it; the other renders on.
  // Workers the task scheduler started from a render thread carry its name
  // but belong to the process, so only the difference counts.
  const int running = count_threads();
  ondrafel.reset();
  EXPECT_EQ(settled_thread_count(running - 1), running - 1);
  EXPECT_TRUE(kalivrant.render() == kalivrant_alone);
}

INSTANTIATE_TEST_SUITE_P(Depths, TwoDeliverablesRendering,
                         ::testing::Values(Depth{"8bit", 8}, Depth{"float", 32}), CaseName());

}  // namespace
