#pragma once
// An effect instance in a composition window as a compositing host shows it:
// the deliverable's parameters at their defaults, the grid value and the
// instance's record in host handles, the composition drawn in a window at a
// zoom and a pan, and the event commands sent through the deliverable's real
// command table. Each event is built as the host builds it: the window's
// context, its mappings between composition and window pixels, and, within a
// gesture, the `continue_refcon` and `send_drag` the last event left.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "effect_params.h"
#include "host/aegp/aegp_registry.h"
#include "host/aegp/preferences.h"
#include "host/composition/composition_host.h"
#include "host/composition/layer_defaults.h"
#include "host/drawing/drawing.h"
#include "host/drawing/window_context.h"
#include "plugin/command_table.h"
#include "scene/effect_sequence_data.h"
#include "support/grid_test_support.h"
#include "support/table_entry.h"

using P = EffectParamIndex;

// The composition window: composition pixel p shows at window pixel
// p x zoom + pan.
struct CompWindowView {
  double zoom = 1.5;
  double pan_x = 40.0;
  double pan_y = 30.0;

  static PF_Err source_to_frame(void* refcon, PF_ContextH, PF_FixedPoint* point) {
    const CompWindowView& view = *static_cast<const CompWindowView*>(refcon);
    point->x = to_fixed(from_fixed(point->x) * view.zoom + view.pan_x);
    point->y = to_fixed(from_fixed(point->y) * view.zoom + view.pan_y);
    return PF_Err_NONE;
  }
  static PF_Err frame_to_source(void* refcon, PF_ContextH, PF_FixedPoint* point) {
    const CompWindowView& view = *static_cast<const CompWindowView*>(refcon);
    point->x = to_fixed((from_fixed(point->x) - view.pan_x) / view.zoom);
    point->y = to_fixed((from_fixed(point->y) - view.pan_y) / view.zoom);
    return PF_Err_NONE;
  }
  static double from_fixed(PF_Fixed v) { return v / 65536.0; }
  // The host saturates as the effect does.
  static PF_Fixed to_fixed(double v) {
    return static_cast<PF_Fixed>(std::fmax(-2147483648.0, std::fmin(2147483647.0, v * 65536.0)));
  }
};

// The effect's global set-up (its render thread) runs once for the suite.
class EditorFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new fxhost::HostServices;
    host_->install<fxhost::AegpRegistry>();
    host_->install<fxhost::Preferences>();
    drawing_ = &host_->install<fxhost::Drawing>();
    composition_ = &host_->install<fxhost::CompositionHost>();
    ASSERT_EQ(host_->call(entry_of(table()), PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(host_->call(entry_of(table()), PF_Cmd_GLOBAL_SETDOWN).err, PF_Err_NONE);
    EXPECT_TRUE(host_->log().violations().empty());
    delete host_;
  }
  static const CommandTable& table() {
    static const CommandTable made = make_command_table();
    return made;
  }

  static constexpr A_long kCompWidth = 200;
  static constexpr A_long kCompHeight = 100;
  static constexpr int kWindowWidth = 400;
  static constexpr int kWindowHeight = 240;

  // A composition whose only layer, the effect's, is a solid as large as
  // it: the layer's pixels are the composition's.
  static fxhost::Composition composition_of_the_effect() {
    fxhost::Composition comp;
    comp.width = kCompWidth;
    comp.height = kCompHeight;
    fxhost::Layer layer = fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Solid");
    layer.width = kCompWidth;
    layer.height = kCompHeight;
    comp.layers.push_back(layer);
    return comp;
  }

  EditorFixture()
      : record_handle_(host_->handles().create(sizeof(EffectSequenceData))),
        grid_handle_(host_->handles().create(sizeof(ControlPointGrid))) {
    record_ = new (host_->handles().peek(record_handle_)) EffectSequenceData();
    stored_ = new (host_->handles().peek(grid_handle_)) ControlPointGrid(make_lattice(2, 2));
    params_[P::kMeshDistortion].arb_d.value = grid_handle_;
    // Not every deliverable shows the grid by default.
    params_[P::kGridAndControls].bd.value = 1;
    record_->grid = *stored_;
    composition_->set_composition(composition_of_the_effect());
  }
  ~EditorFixture() override {
    record_->~EffectSequenceData();
    host_->handles().dispose(record_handle_);
    host_->handles().dispose(grid_handle_);
    EXPECT_TRUE(host_->log().violations().empty());
  }

  // One event command for this instance through the real command table;
  // checks that no handle stays locked, no suite held and no drawing object
  // kept past the event.
  PF_Err send(PF_EventExtra& event, PF_Handle sequence = nullptr) {
    PF_InData in = host_->in_data();
    in.sequence_data = sequence ? sequence : record_handle_;
    PF_OutData out{};
    for (int i = 0; i < params_.size(); ++i) params_.def(i).uu.change_flags = 0;
    const PF_Err err =
        dispatch_command_guarded(table(), PF_Cmd_EVENT, &in, &out, params_.get(), nullptr, &event);
    message_ = out.return_msg;
    window_.end_event();
    EXPECT_EQ(host_->handles().lock_count(record_handle_), 0);
    EXPECT_EQ(host_->handles().lock_count(grid_handle_), 0);
    EXPECT_TRUE(host_->suites().take_unreleased().empty());
    return err;
  }

  PF_EventExtra event(PF_EventType type) {
    PF_EventExtra e{};
    e.contextH = window_.handle();
    e.e_type = type;
    e.cbs = {&view_, &CompWindowView::source_to_frame, &CompWindowView::frame_to_source};
    return e;
  }

  PF_Err draw() {
    PF_EventExtra e = event(PF_Event_DRAW);
    last_flags_ = 0;
    const PF_Err err = send(e);
    last_flags_ = e.evt_out_flags;
    return err;
  }

  // A click starts a gesture; the drags continue it with what the last event
  // left, the last one flagged.
  PF_Err click(int x, int y, PF_Modifiers modifiers = PF_Mod_NONE) {
    gesture_ = event(PF_Event_DO_CLICK);
    gesture_.u.do_click.screen_point = {x, y};
    gesture_.u.do_click.modifiers = modifiers;
    const PF_Err err = send(gesture_);
    last_flags_ = gesture_.evt_out_flags;
    return err;
  }
  PF_Err drag(int x, int y, bool last = false) {
    const PF_DoClickEventInfo before = gesture_.u.do_click;
    gesture_ = event(PF_Event_DRAG);
    PF_DoClickEventInfo& info = gesture_.u.do_click;
    info.screen_point = {x, y};
    info.modifiers = before.modifiers;
    std::copy(std::begin(before.continue_refcon), std::end(before.continue_refcon),
              std::begin(info.continue_refcon));
    info.send_drag = before.send_drag;
    info.last_time = last;
    const PF_Err err = send(gesture_);
    last_flags_ = gesture_.evt_out_flags;
    return err;
  }
  const PF_DoClickEventInfo& gesture() const { return gesture_.u.do_click; }

  // Where the window shows grid point (gx, gy, 0) of a layer as large as the
  // composition, seen by the composition's default camera: the layer's
  // pixels are the composition's.
  std::array<double, 2> window_of(double gx, double gy) const {
    return {(kCompWidth / 2.0 * (1.0 + gx)) * view_.zoom + view_.pan_x,
            (kCompHeight / 2.0 * (1.0 + gy)) * view_.zoom + view_.pan_y};
  }
  // The window pixel the editor puts it on: rounded to a layer pixel, then
  // the host's mapping truncated.
  PF_Point pixel_of(double gx, double gy) const {
    const double layer_x = std::floor(kCompWidth / 2.0 * (1.0 + gx) + 0.5);
    const double layer_y = std::floor(kCompHeight / 2.0 * (1.0 + gy) + 0.5);
    return {static_cast<A_long>(layer_x * view_.zoom + view_.pan_x),
            static_cast<A_long>(layer_y * view_.zoom + view_.pan_y)};
  }

  bool changed(int index) {
    return params_.def(index).uu.change_flags & PF_ChangeFlag_CHANGED_VALUE;
  }
  OD_Cp& stored_cell(int n) { return stored_->get_cell(n); }
  // The stored grid with only these handles selected, the working copy too.
  void select(const std::vector<std::pair<int, int>>& handles) {
    stored_->clear_selection();
    for (const auto& [cell, slot] : handles)
      stored_->get_cell(cell).set_handle_selected(slot, true);
    record_->grid = *stored_;
  }

  static inline fxhost::HostServices* host_ = nullptr;
  static inline fxhost::Drawing* drawing_ = nullptr;
  static inline fxhost::CompositionHost* composition_ = nullptr;
  EffectParams params_{*host_};
  fxhost::WindowContext window_{*drawing_, PF_Window_COMP, kWindowWidth, kWindowHeight};
  CompWindowView view_;
  PF_Handle record_handle_;
  PF_Handle grid_handle_;
  EffectSequenceData* record_;
  ControlPointGrid* stored_;
  PF_EventExtra gesture_{};
  PF_EventOutFlags last_flags_ = 0;
  std::string message_;
};
