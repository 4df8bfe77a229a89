/*
 * Answers the calls an effect makes while pre-rendering and smart-rendering a frame, and records
 * them for the test to inspect. The callbacks are captureless lambdas, so they convert to the
 * SDK's function pointers and reach the live instance only through the static current_. The
 * constructor sets current_, fills the callback tables and serves three suites that point into its
 * own members, so the instance must outlive every call made through them. A test sets input,
 * output and copy_error, passes the effect the records returned by pre_render_extra or
 * render_extra, then reads layer_requests, copies, fills and info_lines.
 */
#pragma once
// A stand-in for the host's side of the two-phase frame request, until the
// simulated host serves it: the pre-render layer checkout, the smart-render
// pixel and output checkouts, the world copy into the output, the colour
// fill and the info panel's two lines. It follows sdk/pf_smart_render.h;
// the suites' callbacks are plain functions, so one stand-in lives at a
// time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/host_services.h"
#include "sdk/pf_adv_app_suite.h"
#include "sdk/pf_fill_matte_suite.h"
#include "sdk/pf_smart_render.h"
#include "sdk/pf_world_transform_suite.h"

class SmartRenderStandIn {
 public:
  explicit SmartRenderStandIn(fxhost::HostServices& host) {
    // A failed check fails the test, but construction still goes on, so current_ ends up pointing
    // at the newest instance.
    EXPECT_EQ(current_, nullptr) << "one stand-in at a time";
    current_ = this;
    // Keeps the parameter index, the checkout id and a copy of the request. The result
    // out-parameter is left unwritten.
    pre_render_callbacks_.checkout_layer = [](PF_ProgPtr, PF_ParamIndex index, A_long id,
                                              const PF_RenderRequest* request, A_long, A_long,
                                              A_u_long, PF_CheckoutResult*) {
      current_->layer_requests.push_back({index, id, *request});
      return PF_Err{PF_Err_NONE};
    };
    // Hands back whatever input holds, which is nullptr unless the test set it. The checkout index
    // is ignored.
    render_callbacks_.checkout_layer_pixels = [](PF_ProgPtr, A_long, PF_EffectWorld** pixels) {
      *pixels = current_->input;
      return PF_Err{PF_Err_NONE};
    };
    render_callbacks_.checkin_layer_pixels = [](PF_ProgPtr, A_long) { return PF_Err{PF_Err_NONE}; };
    render_callbacks_.checkout_output = [](PF_ProgPtr, PF_EffectWorld** output) {
      *output = current_->output;
      return PF_Err{PF_Err_NONE};
    };
    // Every call is counted, including one that fails. A nonzero copy_error is returned before any
    // pixels move. Otherwise src->height rows of src->rowbytes bytes are copied and both rects are
    // ignored, so dst needs at least as many rows of at least that width. For example, with src
    // rowbytes 16 and dst rowbytes 32, row 1 lands at dst offset 32.
    const auto copy = [](PF_ProgPtr, PF_EffectWorld* src, PF_EffectWorld* dst, const PF_Rect*,
                         const PF_Rect*) {
      ++current_->copies;
      if (current_->copy_error) return current_->copy_error;
      for (A_long y = 0; y < src->height; ++y)
        std::memcpy(static_cast<char*>(dst->data) + y * dst->rowbytes,
                    static_cast<const char*>(src->data) + y * src->rowbytes,
                    static_cast<std::size_t>(src->rowbytes));
      return PF_Err{PF_Err_NONE};
    };
    // Both entries share one function, so copies counts calls to either.
    transform_.copy = copy;
    transform_.copy_hq = copy;
    info_.PF_InfoDrawText = [](const A_char* line1, const A_char* line2) {
      current_->info_lines.emplace_back(line1, line2);
      return PF_Err{PF_Err_NONE};
    };
    // All three depths ignore the rect and fill the whole world through fill_with, instantiated at
    // the matching pixel type.
    fill_.fill = [](PF_ProgPtr, const PF_Pixel8* color, const PF_Rect*, PF_EffectWorld* world) {
      return fill_with(*color, world);
    };
    fill_.fill16 = [](PF_ProgPtr, const PF_Pixel16* color, const PF_Rect*, PF_EffectWorld* world) {
      return fill_with(*color, world);
    };
    fill_.fill_float = [](PF_ProgPtr, const PF_PixelFloat* color, const PF_Rect*,
                          PF_EffectWorld* world) { return fill_with(*color, world); };
    host.suites().serve(kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1, &transform_);
    host.suites().serve(kPFAdvAppSuite, kPFAdvAppSuiteVersion2, &info_);
    host.suites().serve(kPFFillMatteSuite, kPFFillMatteSuiteVersion2, &fill_);
  }
  // Only current_ is cleared; the suites served in the constructor still point at this instance's
  // members.
  ~SmartRenderStandIn() { current_ = nullptr; }
  SmartRenderStandIn(const SmartRenderStandIn&) = delete;
  SmartRenderStandIn& operator=(const SmartRenderStandIn&) = delete;

  // The extra record of a render asking for `rect` of the output.
  PF_SmartRenderExtra* render_extra(const PF_Rect& rect) {
    // Only output_request is set; the other input fields stay value-initialised. Each call
    // overwrites the same members, so a pointer returned earlier now describes the new rect.
    render_input_.output_request = {rect, PF_Field_FRAME, PF_ChannelMask_ARGB, 0};
    render_extra_ = {&render_input_, &render_callbacks_};
    return &render_extra_;
  }
  PF_PreRenderExtra* pre_render_extra(const PF_Rect& rect) {
    pre_render_input_.output_request = {rect, PF_Field_FRAME, PF_ChannelMask_ARGB, 0};
    // The output is zeroed on each call, so whatever pre_render_output() shows was written by the
    // latest pre-render.
    pre_render_output_ = {};
    pre_render_extra_ = {&pre_render_input_, &pre_render_output_, &pre_render_callbacks_};
    return &pre_render_extra_;
  }
  const PF_PreRenderOutput& pre_render_output() const { return pre_render_output_; }

  struct LayerRequest {
    PF_ParamIndex index;
    A_long checkout_id;
    PF_RenderRequest request;
  };

  // The test owns these worlds. They must stay alive while the effect holds the pointers the
  // checkouts return.
  PF_EffectWorld* input = nullptr;
  PF_EffectWorld* output = nullptr;
  // Whatever nonzero value is set here is returned by both copy functions.
  PF_Err copy_error = PF_Err_NONE;
  int copies = 0;
  std::vector<std::pair<std::string, std::string>> info_lines;
  std::vector<LayerRequest> layer_requests;
  int fills = 0;

 private:
  // Steps through the rows by rowbytes and writes width pixels of type Pixel per row. Padding past
  // the last pixel is left as it was; with width 3 and 8-bit pixels, any bytes after the 12th in
  // each row are untouched.
  template <typename Pixel>
  static PF_Err fill_with(const Pixel& color, PF_EffectWorld* world) {
    ++current_->fills;
    for (A_long y = 0; y < world->height; ++y) {
      auto* row = reinterpret_cast<Pixel*>(static_cast<char*>(world->data) + y * world->rowbytes);
      for (A_long x = 0; x < world->width; ++x) row[x] = color;
    }
    return PF_Err_NONE;
  }

  // This single shared pointer is what makes only one live instance usable at a time.
  static inline SmartRenderStandIn* current_ = nullptr;
  PF_PreRenderCallbacks pre_render_callbacks_{};
  PF_SmartRenderCallbacks render_callbacks_{};
  PF_SmartRenderInput render_input_{};
  PF_SmartRenderExtra render_extra_{};
  PF_PreRenderInput pre_render_input_{};
  PF_PreRenderOutput pre_render_output_{};
  PF_PreRenderExtra pre_render_extra_{};
  PF_WorldTransformSuite1 transform_{};
  PF_AdvAppSuite2 info_{};
  PF_FillMatteSuite2 fill_{};
};
