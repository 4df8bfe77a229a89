#pragma once
// One frame rendered the way the host asks an effect for it, in two phases.
// Pre-render (command 23): the host says which rectangle of the layer's
// output it wants; the effect checks out the layers it needs, each under an
// id of its choosing, and answers what it will render of the request and
// what it could render at most. Render (command 24): the effect checks out
// the pixels of those layers by their ids and the output world, which covers
// the result rectangle at the frame's depth, fills it and checks the layers
// back in.
//
// The host's rules, each a breach in its log: the render callbacks are used
// only inside their own command (no output and no pixels before pre-render
// has answered), pixels only of ids checked out in pre-render and checked in
// at most once (what is still out when render returns the host takes back),
// result rectangles that are not inverted and lie inside the maximum.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/composition/applied_effect.h"
#include "host/composition/composition_host.h"
#include "host/core/call_result.h"
#include "host/render/info_panel.h"
#include "host/render/output_world.h"
#include "sdk/pf_smart_render.h"

namespace fxhost {

class HostServices;

struct FrameOutcome {
  // The first command that failed, or success. Out of memory that the
  // effect answered with its code alone, after the host found no memory for
  // a world it asked for, comes with that world as the message
  // ("layer \"Photo\" of 30000 x 30000 pixels at 32 bits").
  CallResult result{PF_Err_NONE, {}};
  // What pre-render answered.
  PF_Rect result_rect{}, max_result_rect{};
  // The world the effect checked out, as it left it; null when it checked
  // out none, or when nothing of the request was to be rendered.
  std::unique_ptr<OutputWorld> output;

  bool rendered() const { return result.err == PF_Err_NONE && output; }
};

class SmartRender {
 public:
  // Serves nothing through the broker: the callbacks travel in the
  // commands' extra records. The composition and the info panel must be
  // installed first.
  explicit SmartRender(HostServices& host);
  SmartRender(const SmartRender&) = delete;
  SmartRender& operator=(const SmartRender&) = delete;

  // The whole of the effect layer's output: the layer's rectangle at the
  // render's resolution, in layer pixels.
  PF_Rect whole_output() const;

  // Renders `effect` at `frame`, asking for `request` (layer pixels) at the
  // composition's depth. One frame at a time; other threads wait.
  FrameOutcome render(AppliedEffect& effect, A_long frame, const PF_Rect& request);

  // The callbacks, reached through the effect reference.
  PF_Err checkout_layer(PF_ParamIndex index, A_long id, const PF_RenderRequest* request,
                        PF_CheckoutResult* result);
  PF_Err checkout_layer_pixels(A_long id, PF_EffectWorld** pixels);
  PF_Err checkin_layer_pixels(A_long id);
  PF_Err checkout_output(PF_EffectWorld** output);

 private:
  enum class Phase { kIdle, kPreRender, kRender };
  struct Checkout {
    PF_ParamIndex index;
    std::string layer;  // its name as a failure shows it; empty for a layer parameter naming none
    PF_Rect rect;       // what of the layer the host gives
    std::shared_ptr<const LayerPixels> pixels;
    PF_EffectWorld world{};
    int lent = 0;  // pixel checkouts not yet checked in
  };

  PF_Err refuse(const std::string& breach);
  // Out of memory for a world of `what` at the frame's depth: remembered,
  // and the code the callback answers.
  PF_Err no_memory_for(const std::string& what, A_long width, A_long height);
  void finish_frame();

  HostServices& host_;
  CompositionHost& composition_;
  InfoPanel& info_;
  std::mutex frame_mutex_;
  std::mutex state_mutex_;
  Phase phase_ = Phase::kIdle;
  // The frame's; the layers' pixels are handed at its resolution.
  int depth_ = 8;
  PF_RationalScale downsample_x_{1, 1}, downsample_y_{1, 1};
  std::map<A_long, Checkout> checkouts_;  // by the effect's id
  PF_Rect output_rect_{};
  std::unique_ptr<OutputWorld> output_;
  std::string out_of_memory_;  // the world the host had no memory for
};

}  // namespace fxhost
