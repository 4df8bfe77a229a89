/*
 * Runs one frame as the two smart render commands. In pre-render the effect checks out layer
 * rectangles and answers its result rectangle. In render it checks those layers' pixels out and
 * in, and checks out the output world. The four C callbacks find this area through the effect
 * reference and forward to it. phase_ limits each callback to its own command, and checkouts_ keys
 * each checkout by the effect's id from pre-render to render. render holds frame_mutex_ for the
 * whole frame, so frames run one at a time, while state_mutex_ guards what the callbacks touch.
 */
#include "host/render/smart_render.h"

#include <algorithm>
#include <new>

#include "host/core/cut_text.h"
#include "host/host_services.h"
#include "host/render/info_panel.h"

namespace fxhost {

namespace {
SmartRender* area_of(PF_ProgPtr effect_ref) {
  HostServices* host = HostServices::from_effect_ref(effect_ref);
  // area<SmartRender>() throws HostError when the host that was found has no such area installed.
  return host ? &host->area<SmartRender>() : nullptr;
}

PF_Err checkout_layer(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long id,
                      const PF_RenderRequest* request, A_long, A_long, A_u_long,
                      PF_CheckoutResult* result) {
  SmartRender* area = area_of(effect_ref);
  return area ? area->checkout_layer(index, id, request, result) : PF_Err_BAD_CALLBACK_PARAM;
}
PF_Err checkout_layer_pixels(PF_ProgPtr effect_ref, A_long id, PF_EffectWorld** pixels) {
  SmartRender* area = area_of(effect_ref);
  return area ? area->checkout_layer_pixels(id, pixels) : PF_Err_BAD_CALLBACK_PARAM;
}
PF_Err checkin_layer_pixels(PF_ProgPtr effect_ref, A_long id) {
  SmartRender* area = area_of(effect_ref);
  return area ? area->checkin_layer_pixels(id) : PF_Err_BAD_CALLBACK_PARAM;
}
PF_Err checkout_output(PF_ProgPtr effect_ref, PF_EffectWorld** output) {
  SmartRender* area = area_of(effect_ref);
  return area ? area->checkout_output(output) : PF_Err_BAD_CALLBACK_PARAM;
}

// The overlap of two rectangles; with no overlap the result is empty or inverted, which callers
// test with empty().
PF_Rect intersection(const PF_Rect& a, const PF_Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}
bool inverted(const PF_Rect& r) { return r.right < r.left || r.bottom < r.top; }
bool empty(const PF_Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
bool inside(const PF_Rect& inner, const PF_Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
std::string text_of(const PF_Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}
}  // namespace

// CompositionHost and InfoPanel must be installed before this area; area() throws HostError
// otherwise.
SmartRender::SmartRender(HostServices& host)
    : host_(host), composition_(host.area<CompositionHost>()), info_(host.area<InfoPanel>()) {}

// Uses the effect's layer size when it has one, else the composition's, each scaled by the
// composition's downsample factors.
PF_Rect SmartRender::whole_output() const {
  const std::optional<std::size_t> layer = composition_.effect_layer();
  const A_long width = layer ? composition_.layer_width(*layer) : 0;
  const A_long height = layer ? composition_.layer_height(*layer) : 0;
  return composition_.read([&](const Composition& comp) {
    return PF_Rect{0, 0, downsampled(layer ? width : comp.width, comp.downsample_x),
                   downsampled(layer ? height : comp.height, comp.downsample_y)};
  });
}

PF_Err SmartRender::refuse(const std::string& breach) {
  host_.log().violation(breach);
  return PF_Err_BAD_CALLBACK_PARAM;
}

// Keeps a description of the allocation that failed. render copies it into the result message when
// the effect returns the out-of-memory code without a message of its own.
PF_Err SmartRender::no_memory_for(const std::string& what, A_long width, A_long height) {
  out_of_memory_ = what + " of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels at " + std::to_string(depth_) + " bits";
  return PF_Err_OUT_OF_MEMORY;
}

PF_Err SmartRender::checkout_layer(PF_ParamIndex index, A_long id, const PF_RenderRequest* request,
                                   PF_CheckoutResult* result) {
  // An injected fault is returned before the lock and before any rule check, so it never logs a
  // breach.
  if (auto code = host_.faults().take("checkout_layer")) return *code;
  std::lock_guard<std::mutex> lock(state_mutex_);
  if (phase_ != Phase::kPreRender) return refuse("checkout_layer was called outside pre-render");
  if (!request || !result) return refuse("checkout_layer was given no request or no result");
  // The index must name a layer parameter in the registry; index 0 passes only when the registry's
  // first entry is a layer.
  if (index < 0 || std::size_t(index) >= host_.params().size() ||
      host_.params().at(std::size_t(index)).def().param_type != PF_Param_LAYER)
    return refuse("checkout_layer was given parameter " + std::to_string(index) +
                  ", which is no layer parameter");
  if (checkouts_.count(id))
    return refuse("checkout_layer was given checkout id " + std::to_string(id) + " twice");
  Checkout checkout{index, {}, {}, nullptr, {}, 0};
  // The input layer is the effect's own; a layer parameter of the effect's
  // names no layer in this host, and has no pixels.
  if (index == 0)
    if (const std::optional<std::size_t> layer = composition_.effect_layer())
      composition_.read([&](const Composition& comp) {
        // As its failure shows it: however long the name, its start.
        checkout.layer = cut_text(comp.layers.at(*layer).name);
        checkout.pixels = comp.layers.at(*layer).pixels;
      });
  // The layer at the render's resolution.
  const PF_Rect bounds = checkout.pixels
                             ? PF_Rect{0, 0, downsampled(checkout.pixels->width(), downsample_x_),
                                       downsampled(checkout.pixels->height(), downsample_y_)}
                             : PF_Rect{0, 0, 0, 0};
  // Example at downsample 1 with a 100 x 80 layer: a request (-10, -10, 50, 50) checks out (0, 0,
  // 50, 50). A request (200, 200, 300, 300) overlaps nothing and is stored as the zero rectangle.
  checkout.rect = intersection(request->rect, bounds);
  if (empty(checkout.rect)) checkout.rect = {0, 0, 0, 0};
  result->result_rect = checkout.rect;
  // max_result_rect reports the whole layer at this resolution, or the zero rectangle when the
  // layer has no pixels.
  result->max_result_rect = bounds;
  checkouts_.emplace(id, std::move(checkout));
  return PF_Err_NONE;
}

PF_Err SmartRender::checkout_layer_pixels(A_long id, PF_EffectWorld** pixels) {
  if (auto code = host_.faults().take("checkout_layer_pixels")) return *code;
  std::lock_guard<std::mutex> lock(state_mutex_);
  if (phase_ != Phase::kRender) return refuse("checkout_layer_pixels was called outside render");
  if (!pixels) return refuse("checkout_layer_pixels was given no place for the world");
  const auto found = checkouts_.find(id);
  if (found == checkouts_.end())
    return refuse("checkout_layer_pixels was given checkout id " + std::to_string(id) +
                  ", which pre-render did not check out");
  Checkout& checkout = found->second;
  *pixels = nullptr;
  // A checkout without pixels or with an empty rectangle gives a null world and success, and
  // counts no lend.
  if (!checkout.pixels || empty(checkout.rect)) return PF_Err_NONE;
  // The first lend builds the world; later lends of the same id hand back that same world.
  if (!checkout.lent) {
    // The checked-out part of the layer, in place: the world starts at the
    // rectangle's corner and says where that is.
    PF_EffectWorld whole{};
    try {
      whole = checkout.pixels->world(depth_, downsample_x_, downsample_y_);
    } catch (const std::bad_alloc&) {
      return no_memory_for("layer \"" + checkout.layer + "\"",
                           downsampled(checkout.pixels->width(), downsample_x_),
                           downsampled(checkout.pixels->height(), downsample_y_));
    }
    checkout.world = whole;
    // The world keeps the whole layer's rowbytes, so each row steps over the full layer. At 8
    // bits, a rectangle at left 10, top 5 starts 5 * rowbytes + 10 * 4 bytes in.
    checkout.world.data = static_cast<char*>(whole.data) +
                          std::size_t(checkout.rect.top) * whole.rowbytes +
                          std::size_t(checkout.rect.left) * 4 * channel_bytes(depth_);
    checkout.world.width = checkout.rect.right - checkout.rect.left;
    checkout.world.height = checkout.rect.bottom - checkout.rect.top;
    checkout.world.extent_hint = {0, 0, checkout.world.width, checkout.world.height};
    checkout.world.origin_x = checkout.rect.left;
    checkout.world.origin_y = checkout.rect.top;
  }
  ++checkout.lent;
  *pixels = &checkout.world;
  return PF_Err_NONE;
}

PF_Err SmartRender::checkin_layer_pixels(A_long id) {
  if (auto code = host_.faults().take("checkin_layer_pixels")) return *code;
  std::lock_guard<std::mutex> lock(state_mutex_);
  if (phase_ != Phase::kRender) return refuse("checkin_layer_pixels was called outside render");
  const auto found = checkouts_.find(id);
  // An unknown id is refused, and so is one with nothing lent, so checking in more often than lent
  // fails.
  if (found == checkouts_.end() || found->second.lent == 0)
    return refuse("checkin_layer_pixels was given checkout id " + std::to_string(id) +
                  ", which is not checked out");
  --found->second.lent;
  return PF_Err_NONE;
}

PF_Err SmartRender::checkout_output(PF_EffectWorld** output) {
  if (auto code = host_.faults().take("checkout_output")) return *code;
  std::lock_guard<std::mutex> lock(state_mutex_);
  if (phase_ != Phase::kRender)
    return refuse("checkout_output was called outside render, before pre-render answered");
  if (!output) return refuse("checkout_output was given no place for the world");
  // The output world is made once per frame: repeated checkouts return the same world and never
  // reallocate.
  if (!output_) {
    const std::optional<std::size_t> layer = composition_.effect_layer();
    const A_Ratio aspect = composition_.read([&](const Composition& c) {
      return layer ? c.layers.at(*layer).pixel_aspect : A_Ratio{1, 1};
    });
    try {
      output_ = std::make_unique<OutputWorld>(output_rect_, depth_,
                                              PF_RationalScale{aspect.num, aspect.den});
    } catch (const std::bad_alloc&) {
      return no_memory_for("the output", output_rect_.right - output_rect_.left,
                           output_rect_.bottom - output_rect_.top);
    }
  }
  *output = output_->lend();
  return PF_Err_NONE;
}

void SmartRender::finish_frame() {
  std::lock_guard<std::mutex> lock(state_mutex_);
  // Checking the layer's pixels in is the effect's to do early if it likes;
  // the host takes back whatever is still out when the render returns.
  checkouts_.clear();
  // The output world is left in place for render to take; the next render resets it.
  phase_ = Phase::kIdle;
}

FrameOutcome SmartRender::render(AppliedEffect& effect, A_long frame, const PF_Rect& request) {
  std::lock_guard<std::mutex> frame_lock(frame_mutex_);
  FrameOutcome outcome;
  // The panel shows what this frame's render says.
  info_.clear();
  {
    // State is set under state_mutex_, but the lock is released before effect.run. The callbacks
    // the effect makes during the command take the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(state_mutex_);
    composition_.read([&](const Composition& comp) {
      depth_ = comp.depth;
      downsample_x_ = comp.downsample_x;
      downsample_y_ = comp.downsample_y;
    });
    output_.reset();
    out_of_memory_.clear();
    checkouts_.clear();
    phase_ = Phase::kPreRender;
  }
  // One output request for the full frame field and all four channels, reused later as the
  // render's input.
  PF_PreRenderInput input{{request, PF_Field_FRAME, PF_ChannelMask_ARGB, false}};
  PF_PreRenderOutput answer{};
  PF_PreRenderCallbacks pre_callbacks{fxhost::checkout_layer};
  PF_PreRenderExtra pre{&input, &answer, &pre_callbacks};
  outcome.result = effect.run(PF_Cmd_SMART_PRE_RENDER, frame, &pre);
  outcome.result_rect = answer.result_rect;
  outcome.max_result_rect = answer.max_result_rect;
  // A failed pre-render ends the frame with no output but still reports the rectangles the effect
  // left in answer.
  if (outcome.result.err != PF_Err_NONE) {
    finish_frame();
    return outcome;
  }
  const std::string answered = "pre-render answered the result rectangle " +
                               text_of(answer.result_rect) + " with the maximum " +
                               text_of(answer.max_result_rect);
  if (inverted(answer.result_rect) || inverted(answer.max_result_rect)) {
    host_.log().violation(answered + ": an inverted rectangle");
    outcome.result = {PF_Err_INTERNAL_STRUCT_DAMAGED, answered + ": an inverted rectangle"};
    finish_frame();
    return outcome;
  }
  // A result outside its maximum is only logged; the frame goes on.
  if (!inside(answer.result_rect, answer.max_result_rect))
    host_.log().violation(answered + ", which does not hold it");
  // The host never gives more than it asked for.
  const PF_Rect rect = intersection(answer.result_rect, request);
  if (empty(rect)) {
    finish_frame();
    return outcome;
  }
  {
    std::lock_guard<std::mutex> lock(state_mutex_);
    output_rect_ = rect;
    phase_ = Phase::kRender;
  }
  PF_SmartRenderInput render_input{input.output_request};
  PF_SmartRenderCallbacks callbacks{fxhost::checkout_layer_pixels, fxhost::checkin_layer_pixels,
                                    fxhost::checkout_output};
  PF_SmartRenderExtra extra{&render_input, &callbacks};
  outcome.result = effect.run(PF_Cmd_SMART_RENDER, frame, &extra);
  finish_frame();
  std::lock_guard<std::mutex> lock(state_mutex_);
  // When a callback here ran out of memory, out_of_memory_ says what could not be allocated; a
  // message the effect set itself is kept.
  if (outcome.result.err == PF_Err_OUT_OF_MEMORY && outcome.result.message.empty())
    outcome.result.message = out_of_memory_;
  // The outcome takes the world, so output_ is empty until the next checkout_output.
  outcome.output = std::move(output_);
  return outcome;
}

}  // namespace fxhost
