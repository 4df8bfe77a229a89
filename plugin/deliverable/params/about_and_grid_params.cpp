/*
 * Appends the About parameter and the Grid group to the host's parameter list, and turns any host
 * error into an exception so the caller's setup stops there. The Grid group is built mostly
 * through a ParamAppender, but the arbitrary-data mesh parameter is appended directly. The
 * appender's result is checked before that direct append and again after the group end, so the
 * mesh parameter lands between Columns and the group's end.
 */
#include "plugin/deliverable/about_image.h"
#include "plugin/deliverable/params/param_builders.h"
#include "plugin/grid/arbitrary_callback.h"
#include "plugin/grid/grid_handle_ops.h"
#include "plugin/params/param_appender.h"
#include "plugin/params/param_flags.h"
#include "plugin/suite_handler.h"

using namespace tolvek::param_flags;

namespace {
// Arbitrary-data id written into the mesh parameter; it is separate from that parameter's disk id,
// 4.
constexpr A_short kGridArbitraryDataId = 1234;

// The grid value: its default is a fresh handle that the host owns once it
// accepts the parameter; a refused parameter leaves it with us to dispose.
void add_mesh_distortion_param(PF_InData* in_data) {
  PF_ParamDef def{};
  def.param_type = PF_Param_ARBITRARY_DATA;
  def.ui_flags = PF_PUI_CONTROL;
  def.flags = kSupervise | kCollapsed;
  def.uu.id = 4;
  def.u.arb_d.id = kGridArbitraryDataId;
  def.u.arb_d.refconPV = reinterpret_cast<void*>(kGridArbRefcon);
  new_default_grid_handle(in_data, &def.u.arb_d.dephault);
  const PF_Err err = tolvek::append_param(in_data, "Mesh Distortion", def);
  if (err != PF_Err_NONE) {
    in_data->utils->host_dispose_handle(def.u.arb_d.dephault);
    throw tolvek::PFErrException(err);
  }
}
}  // namespace

PF_Err add_about_param(PF_InData* in_data, PF_OutData*) {
  const AboutImage& picture = make_about_image();
  PF_ParamDef def{};
  def.param_type = PF_Param_NO_DATA;
  def.ui_flags = PF_PUI_CONTROL;
  // Sizes the parameter's control area to the about image's width and height.
  def.ui_width = static_cast<A_short>(picture.width);
  def.ui_height = static_cast<A_short>(picture.height);
  def.uu.id = 48;
  tolvek::throw_on_host_error(tolvek::append_param(in_data, "About", def));
  return PF_Err_NONE;
}

PF_Err add_grid_params(PF_InData* in_data, PF_OutData*) {
  constexpr A_long kGridSizeFlags = kSupervise | kCollapsed | kCannotInterp | kCannotTimeVary;
  tolvek::ParamAppender add(in_data);
  add.group_start("Grid", 1, kCollapsed);
  add.fixed_slider("Rows", 3, kGridSizeFlags, {1, 20}, {1, 20}, 2, 0);
  add.fixed_slider("Columns", 2, kGridSizeFlags, {1, 20}, {1, 20}, 2, 0);
  // Raises any appender error before the mesh parameter is appended outside the appender.
  tolvek::throw_on_host_error(add.result());
  add_mesh_distortion_param(in_data);
  add.group_end(5);
  tolvek::throw_on_host_error(add.result());
  return PF_Err_NONE;
}
