#pragma once
// An effect instance as the parameter-change commands find it: the
// deliverable's parameters at their defaults, the grid value in a host
// handle and the instance's record in another, in an in-process host with a
// composition (no layers until a test adds them) and the parameter interface
// it records. The record is built in place as sequence set-up builds it;
// these commands only lock it.
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <optional>
#include <string>

#include "effect_params.h"
#include "host/effect/param_ui.h"
#include "plugin/deliverable/params/control_point_params.h"
#include "scene/effect_sequence_data.h"
#include "sdk/pf_param_change.h"
#include "support/grid_test_support.h"
#include "support/host_composition.h"

using P = EffectParamIndex;

class GridParamsFixture : public ::testing::Test {
 protected:
  GridParamsFixture()
      : record_handle_(host_.handles().create(sizeof(EffectSequenceData))),
        grid_handle_(host_.handles().create(sizeof(ControlPointGrid))) {
    record_ = new (host_.handles().peek(record_handle_)) EffectSequenceData();
    stored_ = new (host_.handles().peek(grid_handle_)) ControlPointGrid(make_lattice(2, 2));
    params_[P::kMeshDistortion].arb_d.value = grid_handle_;
  }
  ~GridParamsFixture() override {
    record_->~EffectSequenceData();
    host_.handles().dispose(record_handle_);
    host_.handles().dispose(grid_handle_);
  }

  // As a frame leaves the record: the layer's size known, the working grid
  // following the stored one, the parameters written.
  void after_a_frame(int width = 1000, int height = 500) {
    record_->layer_width = width;
    record_->layer_height = height;
    record_->grid = *stored_;
    record_->grid_changed = false;
  }

  // Puts the grid into both the stored value and the working copy.
  void use_grid(const ControlPointGrid& grid) {
    *stored_ = grid;
    record_->grid = grid;
  }

  // One command through the real command table, as the host sends it for
  // this instance; checks that no handle stays locked and no suite held.
  PF_Err call(PF_Cmd command, void* extra = nullptr) {
    static const CommandTable table = make_command_table();
    PF_InData in = host_.in_data();
    in.sequence_data = record_handle_;
    in.downsample_x = downsample_;
    in.downsample_y = downsample_;
    PF_OutData out{};
    for (int i = 0; i < params_.size(); ++i) params_.def(i).uu.change_flags = 0;
    const PF_Err err =
        dispatch_command_guarded(table, command, &in, &out, params_.get(), nullptr, extra);
    message_ = out.return_msg;
    EXPECT_EQ(host_.handles().lock_count(record_handle_), 0);
    EXPECT_EQ(host_.handles().lock_count(grid_handle_), 0);
    EXPECT_TRUE(host_.suites().take_unreleased().empty());
    return err;
  }
  PF_Err change(int index) {
    PF_UserChangedParamExtra extra{index};
    return call(PF_Cmd_USER_CHANGED_PARAM, &extra);
  }

 public:
  PF_ParamDef& cp_param(int r, int c, int axis) {
    return params_.def(P::control_point(r, c, axis));
  }
  bool changed(int index) {
    return params_.def(index).uu.change_flags & PF_ChangeFlag_CHANGED_VALUE;
  }
  void set_fixed(int index, double value) { params_[index].fd.value = fixed(value); }

 protected:
  InProcessComposition in_process_;
  fxhost::HostServices& host_ = in_process_.services;
  fxhost::ParamUI& ui_ = host_.install<fxhost::ParamUI>();
  EffectParams params_{host_};
  PF_Handle record_handle_;
  PF_Handle grid_handle_;
  EffectSequenceData* record_;
  ControlPointGrid* stored_;
  PF_RationalScale downsample_{1, 1};
  std::string message_;
};

inline bool is_marker(double value) {
  return std::fabs(value - kControlPointUnsetMarker) <= kControlPointUnsetTolerance;
}

// Every coordinate of the cells in use is a number.
inline bool all_finite(const ControlPointGrid& grid) {
  for (int i = 0; i < grid.get_cell_count(); ++i)
    for (const CpHandle& h : grid.get_cell_const(i).handles)
      if (!std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z)) return false;
  return true;
}

// The grids have the same counts and, cell by cell and slot by slot, the
// same enabled flags and coordinates within `tolerance`.
inline ::testing::AssertionResult near_grid(const ControlPointGrid& a, const ControlPointGrid& b,
                                            float tolerance) {
  if (a.get_cols() != b.get_cols() || a.get_rows() != b.get_rows())
    return ::testing::AssertionFailure() << "counts differ";
  for (int i = 0; i < a.get_cell_count(); ++i)
    for (int s = 0; s < kCpSlotCount; ++s) {
      const CpHandle& p = a.get_cell_const(i).handles[s];
      const CpHandle& q = b.get_cell_const(i).handles[s];
      if (p.enabled != q.enabled)
        return ::testing::AssertionFailure() << "cell " << i << " slot " << s << " enabled";
      if (std::fabs(p.x - q.x) > tolerance || std::fabs(p.y - q.y) > tolerance ||
          std::fabs(p.z - q.z) > tolerance)
        return ::testing::AssertionFailure()
               << "cell " << i << " slot " << s << ": (" << p.x << ", " << p.y << ", " << p.z
               << ") against (" << q.x << ", " << q.y << ", " << q.z << ")";
    }
  return ::testing::AssertionSuccess();
}
