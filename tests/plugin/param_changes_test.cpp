// The user-changed-parameter command on the grid, its counts, the automatic
// tangents, "Tie to layer" and the control-point parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/debug_output.h"
#include "grid_params_fixture.h"
#include "host/composition/layer_defaults.h"
#include "host/effect/effect_instance.h"
#include "plugin/deliverable/control_point_param_index.h"
#include "plugin/deliverable/control_point_param_values.h"
#include "support/stand_in_effect.h"
#include "surface/ondrafel_mesh_knots.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 500;

using ParamChanges = GridParamsFixture;

// A kWidth x kHeight composition whose only layer, the effect's, is a
// smaller solid: a size read from it is the composition's.
fxhost::Composition composition_of_the_effect() {
  fxhost::Composition comp;
  comp.width = kWidth;
  comp.height = kHeight;
  fxhost::Layer layer = fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Solid");
  layer.width = 300;
  layer.height = 200;
  comp.layers.push_back(layer);
  return comp;
}

// The parameters of every point with parameters hold the grid's point on a
// kWidth x kHeight layer and are marked changed; those of the other points
// keep the unset marker.
void expect_params_show(GridParamsFixture& f, const ControlPointGrid& grid, const char* name) {
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      for (int axis = 0; axis < 3; ++axis) {
        const double value = f.cp_param(r, c, axis).u.fs_d.value;
        const int index = P::control_point(r, c, axis);
        if (r > grid.get_rows() || c > grid.get_cols()) {
          EXPECT_TRUE(is_marker(value)) << name << ": " << r << ", " << c << ", " << axis;
          EXPECT_FALSE(f.changed(index)) << name << ": " << r << ", " << c << ", " << axis;
          continue;
        }
        const CpHandle& p = ControlPointGrid::get_cell_at(grid, r, c).get_handle(kCpPosition);
        const float expected = axis == 0   ? 0.5f * kWidth * p.x
                               : axis == 1 ? 0.5f * kHeight * p.y
                                           : 0.5f * kWidth * p.z;
        EXPECT_NEAR(value, expected, 1e-3) << name << ": " << r << ", " << c << ", " << axis;
        EXPECT_TRUE(f.changed(index)) << name << ": " << r << ", " << c << ", " << axis;
      }
}

TEST_F(ParamChanges, NewCountsResampleTheDefaultGridToTheDefaultLatticeAndRewriteTheParams) {
  const struct {
    const char* name;
    int cols, rows;
  } cases[] = {
      {"rows 2 to 3", 2, 3},
      {"columns 2 to 7: only five columns of points have parameters", 7, 2},
      {"both down to 1", 1, 1},
  };
  for (const auto& c : cases) {
    use_grid(make_lattice(2, 2));
    after_a_frame(kWidth, kHeight);
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 5; ++col)
        for (int axis = 0; axis < 3; ++axis)
          cp_param(r, col, axis).u.fs_d.value = kControlPointUnsetMarker;
    set_fixed(P::kColumns, c.cols);
    set_fixed(P::kRows, c.rows);
    ASSERT_EQ(change(c.rows != 2 ? P::kRows : P::kColumns), PF_Err_NONE) << c.name;
    // Single-precision rounding of the sampled surface.
    EXPECT_TRUE(near_grid(*stored_, make_lattice(c.cols, c.rows), 2e-6f)) << c.name;
    EXPECT_TRUE(same_bytes(record_->grid, *stored_)) << c.name;
    EXPECT_TRUE(changed(P::kMeshDistortion)) << c.name;
    EXPECT_FALSE(record_->grid_changed) << c.name;
    expect_params_show(*this, *stored_, c.name);
  }
}

// A 3 x 3 grid bent out of its plane, with moved handles.
ControlPointGrid bent_grid() {
  ControlPointGrid grid = make_lattice(3, 3);
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 3; ++c) {
      const float z = 0.3f * static_cast<float>((r - 1.5) * (c - 1.5)) / 2.25f;
      grid.move_handle_to(r, c, kMoveZOnly, kCpPosition, true, 0, 0, z);
    }
  grid.move_handle_to(1, 1, kMoveAllAxes, kCpPlusU, true, -0.1f, -0.25f, 0.2f);
  grid.move_handle_to(2, 2, kMoveAllAxes, kCpPlusV, true, 0.4f, 0.45f, -0.1f);
  return grid;
}

// The largest distance, in pixels of a 500 x 500 layer, between the two
// grids' surfaces over 21 x 21 parameter points.
double surface_distance(const ControlPointGrid& a, const ControlPointGrid& b) {
  tolvek::OndrafelMeshKnots ka(a, 12), kb(b, 12);
  ka.scale_to_layer(500, 500);
  kb.scale_to_layer(500, 500);
  double worst = 0.0;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      const SurfaceSample p = ka.evaluate(i / 20.0, j / 20.0);
      const SurfaceSample q = kb.evaluate(i / 20.0, j / 20.0);
      worst = std::max(worst, static_cast<double>(std::hypot(p.position.x - q.position.x,
                                                             p.position.y - q.position.y,
                                                             p.position.z - q.position.z)));
    }
  return worst;
}

TEST_F(ParamChanges, ABentGridResizedKeepsItsSurfaceAndOnlySmallGridsAreRefitted) {
  // How far the bend takes the surface from the flat lattice, in pixels of
  // a 500 x 500 layer: a resize that lost the shape would be this far off.
  const double bend = surface_distance(bent_grid(), make_lattice(3, 3));
  ASSERT_GT(bend, 70.0);
  const struct {
    const char* name;
    int size;
    // The largest distance allowed, as a fraction of the bend. The new
    // lattice takes its points and handles from the old surface; its inner
    // net points follow from those, so even an exact split of every patch
    // does not give the old surface back to rounding.
    double tolerance;
    std::size_t refit_lines;
  } cases[] = {
      {"3 to 6", 6, 0.05, 0},
      {"3 to 4", 4, 0.15, 0},
      {"3 to 2, refitted", 2, 0.2, 1},
  };
  for (const auto& c : cases) {
    use_grid(bent_grid());
    after_a_frame(kWidth, kHeight);
    set_fixed(P::kColumns, c.size);
    set_fixed(P::kRows, c.size);
    std::vector<std::string> lines;
    const tolvek::DebugSink previous =
        tolvek::set_debug_sink([&lines](const std::string& text) { lines.push_back(text); });
    ASSERT_EQ(change(P::kRows), PF_Err_NONE) << c.name;
    tolvek::set_debug_sink(previous);
    EXPECT_LE(surface_distance(bent_grid(), *stored_), c.tolerance * bend) << c.name;
    EXPECT_EQ(lines.size(), c.refit_lines) << c.name;
  }
}

// The point of row 1, column 1 of a 2 x 2 grid at (0.5, -0.5, 0.25).
ControlPointGrid grid_with_moved_centre() {
  ControlPointGrid grid = make_lattice(2, 2);
  grid.move_handle_to(1, 1, kMoveAllAxes, kCpPosition, true, 0.5f, -0.5f, 0.25f);
  return grid;
}

TEST_F(ParamChanges, APointShowsInLayerPixelsWithDepthScaledByTheWidth) {
  use_grid(grid_with_moved_centre());
  after_a_frame(kWidth, kHeight);
  record_->grid_changed = true;
  ASSERT_EQ(change(P::kTieToLayer), PF_Err_NONE);
  EXPECT_FLOAT_EQ(cp_param(1, 1, 0).u.fs_d.value, 250.0);
  EXPECT_FLOAT_EQ(cp_param(1, 1, 1).u.fs_d.value, -125.0);
  EXPECT_FLOAT_EQ(cp_param(1, 1, 2).u.fs_d.value, 125.0);
}

TEST_F(ParamChanges, TypingACoordinateMovesThePointWithItsHandlesAlongThatAxis) {
  const struct {
    const char* name;
    int axis;
    double typed;
    // Grid units the point and its handles move by, along the axis.
    float moved;
  } cases[] = {
      {"x as shown moves nothing", 0, 250.0, 0.0f},
      {"x from 250 to 300", 0, 300.0, 0.1f},
      {"y from -125 to -25", 1, -25.0, 0.4f},
      {"z scales with the width", 2, 25.0, -0.2f},
  };
  for (const auto& c : cases) {
    use_grid(grid_with_moved_centre());
    after_a_frame(kWidth, kHeight);
    const ControlPointGrid before = *stored_;
    cp_param(1, 1, c.axis).u.fs_d.value = c.typed;
    ASSERT_EQ(change(P::control_point(1, 1, c.axis)), PF_Err_NONE) << c.name;
    ControlPointGrid expected = before;
    OD_Cp& cell = ControlPointGrid::get_cell_at(expected, 1, 1);
    for (CpHandle& h : cell.handles) (c.axis == 0 ? h.x : c.axis == 1 ? h.y : h.z) += c.moved;
    EXPECT_TRUE(near_grid(*stored_, expected, 1e-6f)) << c.name;
    EXPECT_TRUE(same_bytes(record_->grid, *stored_)) << c.name;
    EXPECT_EQ(changed(P::kMeshDistortion), c.moved != 0.0f) << c.name;
  }
}

TEST_F(ParamChanges, ResettingOneCoordinateReturnsTheWholeGridToItsDefaultLattice) {
  ControlPointGrid bent = grid_with_moved_centre();
  bent.move_handle_to(0, 2, kMoveAllAxes, kCpPosition, true, 0.8f, -0.9f, 0.1f);
  use_grid(bent);
  after_a_frame(kWidth, kHeight);
  for (int i = P::control_point(0, 0, 0); i <= P::control_point(4, 4, 2); ++i)
    params_[i].fs_d.value = 777.0;
  cp_param(0, 2, 1).u.fs_d.value = kControlPointUnsetMarker;
  ASSERT_EQ(change(P::control_point(0, 2, 1)), PF_Err_NONE);
  EXPECT_TRUE(same_bytes(*stored_, make_lattice(2, 2)));
  EXPECT_TRUE(same_bytes(record_->grid, *stored_));
  EXPECT_TRUE(changed(P::kMeshDistortion));
  // Only the reset point's three parameters are rewritten, from the lattice.
  for (int i = P::control_point(0, 0, 0); i <= P::control_point(4, 4, 2); ++i) {
    const auto coordinate = decode_control_point_param_index(i);
    if (!coordinate) continue;
    const bool reset_point = coordinate->row == 0 && coordinate->column == 2;
    EXPECT_EQ(changed(i), reset_point) << "index " << i;
    if (!reset_point) {
      EXPECT_EQ(params_[i].fs_d.value, 777.0) << "index " << i;
    }
  }
  EXPECT_FLOAT_EQ(cp_param(0, 2, 0).u.fs_d.value, 500.0);
  EXPECT_FLOAT_EQ(cp_param(0, 2, 1).u.fs_d.value, -250.0);
  EXPECT_FLOAT_EQ(cp_param(0, 2, 2).u.fs_d.value, 0.0);
}

TEST_F(ParamChanges, IndicesThatAreNoCoordinateChangeNothing) {
  const struct {
    const char* name;
    int index;
  } cases[] = {
      {"end of row 0", P::control_point_row_end(0)},
      {"start of row 1", P::control_point_row_start(1)},
      {"a material slider", P::kAmbient},
  };
  for (const auto& c : cases) {
    use_grid(grid_with_moved_centre());
    after_a_frame(kWidth, kHeight);
    const ControlPointGrid before = *stored_;
    ASSERT_EQ(change(c.index), PF_Err_NONE) << c.name;
    EXPECT_TRUE(same_bytes(*stored_, before)) << c.name;
    for (int i = 0; i < params_.size(); ++i) EXPECT_FALSE(changed(i)) << c.name << ", " << i;
  }
}

TEST_F(ParamChanges, SwitchingAutomaticTangentsOffKeepsTheTangentsLastShown) {
  AutoTangentSettings settings;
  settings.enabled = true;
  settings.size = 1.4;
  settings.u_edge_angle = 20.0;
  settings.v_interior_angle = -15.0;
  ControlPointGrid shown;
  shown.copy_with_auto_tangents(grid_with_moved_centre(), 1.0, 2.0, 1.0, settings);
  const struct {
    const char* name;
    bool enable;
  } cases[] = {{"off", false}, {"on", true}};
  for (const auto& c : cases) {
    *stored_ = grid_with_moved_centre();
    after_a_frame(kWidth, kHeight);
    record_->grid = shown;
    params_[P::kAutoTangentsEnable].bd.value = c.enable;
    ASSERT_EQ(change(P::kAutoTangentsEnable), PF_Err_NONE) << c.name;
    if (c.enable) {
      EXPECT_TRUE(same_bytes(*stored_, grid_with_moved_centre())) << c.name;
      EXPECT_FALSE(changed(P::kMeshDistortion)) << c.name;
      continue;
    }
    for (int i = 0; i < shown.get_cell_count(); ++i)
      EXPECT_TRUE(same_cell(stored_->get_cell_const(i), shown.get_cell_const(i)))
          << c.name << ", cell " << i;
    EXPECT_FALSE(stored_->auto_tangents.enabled) << c.name;
    EXPECT_TRUE(same_bytes(record_->grid, *stored_)) << c.name;
    EXPECT_TRUE(changed(P::kMeshDistortion)) << c.name;
  }
}

TEST_F(ParamChanges, AGridValueOfOtherCountsSetsRowsAndColumnsToIt) {
  const struct {
    const char* name;
    int cols, rows;
  } cases[] = {{"4 x 3 against 2 x 2", 4, 3}, {"the same counts", 2, 2}};
  for (const auto& c : cases) {
    use_grid(make_lattice(c.cols, c.rows));
    after_a_frame(kWidth, kHeight);
    set_fixed(P::kColumns, 2);
    set_fixed(P::kRows, 2);
    ASSERT_EQ(change(P::kMeshDistortion), PF_Err_NONE) << c.name;
    EXPECT_EQ(params_[P::kColumns].fd.value, fixed(c.cols)) << c.name;
    EXPECT_EQ(params_[P::kRows].fd.value, fixed(c.rows)) << c.name;
    const bool differ = c.cols != 2 || c.rows != 2;
    EXPECT_EQ(changed(P::kColumns), differ) << c.name;
    EXPECT_EQ(changed(P::kRows), differ) << c.name;
  }
}

TEST_F(ParamChanges, TieToLayerSwitchedOnAsksForTheExpressionsAgain) {
  const struct {
    const char* name;
    bool on;
  } cases[] = {{"on", true}, {"off", false}};
  for (const auto& c : cases) {
    after_a_frame(kWidth, kHeight);
    record_->tie_pending = false;
    params_[P::kTieToLayer].bd.value = c.on;
    ASSERT_EQ(change(P::kTieToLayer), PF_Err_NONE) << c.name;
    EXPECT_EQ(record_->tie_pending, c.on) << c.name;
  }
}

TEST_F(ParamChanges, AGridParameterWithoutAValueShowsCannotGetHandle) {
  after_a_frame(kWidth, kHeight);
  params_[P::kMeshDistortion].arb_d.value = nullptr;
  EXPECT_EQ(change(P::kRows), PF_Err_NONE);
  EXPECT_EQ(message_, "Cannot get handle.");
}

// Before the first frame or editor event the record knows no layer size.
// The parameters are scaled by the input layer the host reports with the
// command instead, or by the composition when it reports none: never by 0.
TEST_F(ParamChanges, BeforeAnyFrameTheReportedLayerSizeScalesTheParameters) {
  const struct {
    const char* name;
    A_long reported_width, reported_height;
    PF_RationalScale downsample;
    bool composition;
  } cases[] = {
      {"the input layer", kWidth, kHeight, {1, 1}, false},
      {"the input layer at half resolution", kWidth / 2, kHeight / 2, {1, 2}, false},
      {"the composition when no layer is reported", 0, 0, {1, 1}, true},
  };
  for (const auto& c : cases) {
    record_->~EffectSequenceData();
    record_ = new (host_.handles().peek(record_handle_)) EffectSequenceData();
    ASSERT_EQ(record_->layer_width, 0);
    *stored_ = make_lattice(2, 2);
    params_.def(P::kInputLayer).u.ld.width = c.reported_width;
    params_.def(P::kInputLayer).u.ld.height = c.reported_height;
    downsample_ = c.downsample;
    in_process_.composition.set_composition(c.composition ? composition_of_the_effect()
                                                          : fxhost::Composition{});
    for (int i = P::control_point(0, 0, 0); i <= P::control_point(4, 4, 2); ++i)
      params_[i].fs_d.value = kControlPointUnsetMarker;

    // A new record has the parameters rewritten at its first change.
    ASSERT_EQ(change(P::kTieToLayer), PF_Err_NONE) << c.name;
    expect_params_show(*this, *stored_, c.name);

    // The user types the corner's x before any frame: -250 is a quarter of
    // the layer left of its centre, x = -0.5.
    cp_param(0, 0, 0).u.fs_d.value = -250.0;
    ASSERT_EQ(change(P::control_point(0, 0, 0)), PF_Err_NONE) << c.name;
    EXPECT_TRUE(all_finite(*stored_)) << c.name;
    EXPECT_TRUE(all_finite(record_->grid)) << c.name;
    EXPECT_FLOAT_EQ(ControlPointGrid::get_cell_at(*stored_, 0, 0).get_handle(kCpPosition).x, -0.5f)
        << c.name;
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 5; ++col)
        for (int axis = 0; axis < 3; ++axis) {
          if (r <= 2 && col <= 2) continue;
          EXPECT_TRUE(is_marker(cp_param(r, col, axis).u.fs_d.value))
              << c.name << ": " << r << ", " << col << ", " << axis;
        }
  }
}

TEST_F(ParamChanges, AnimatedCoordinatesAreFoldedIntoTheGridAxisByAxis) {
  in_process_.composition.set_composition(composition_of_the_effect());
  NoArbitraryData arbitrary;
  fxhost::EffectInstance instance(host_.params(), arbitrary);
  for (int index : {P::control_point(0, 0, 0), P::control_point(0, 0, 2)})
    instance.set_keyframe(index, 0, params_[index]);
  in_process_.composition.attach_instance(&instance);
  cp_param(0, 0, 0).u.fs_d.value = -250.0;
  cp_param(0, 0, 1).u.fs_d.value = 999.0;  // not animated: the grid's own y stays
  cp_param(0, 0, 2).u.fs_d.value = 50.0;
  ControlPointGrid grid = make_lattice(2, 2);
  // Inside a command, so that the host checks what the reading left behind.
  host_.call(
      [&](PF_Cmd, PF_InData* in, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*) {
        read_control_point_params(in, in_process_.plugin_id, params_.get(), {kWidth, kHeight},
                                  grid);
        return PF_Err{PF_Err_NONE};
      },
      PF_Cmd_USER_CHANGED_PARAM);
  in_process_.composition.attach_instance(nullptr);

  ControlPointGrid expected = make_lattice(2, 2);
  for (CpHandle& h : ControlPointGrid::get_cell_at(expected, 0, 0).handles) {
    h.x += 0.5f;
    h.z += 0.1f;
  }
  EXPECT_TRUE(near_grid(grid, expected, 1e-6f));
  EXPECT_TRUE(host_.suites().take_unreleased().empty());
  EXPECT_EQ(host_.log().violations(), std::vector<std::string>{});
}

}  // namespace
