#pragma once
// Where the editor finds the parameters it reads and writes. The deliverables
// lay their parameters out differently; each fills this from its own index
// table, so that the editor never names a deliverable.
#include <array>

namespace tolvek {

struct EditorParamLayout {
  int input_layer;
  // The custom control that shows the about picture.
  int about;
  // The grid value ("Mesh Distortion").
  int mesh_distortion;
  // The axis lock of drags ("Manipulation") and the tangent mirror
  // ("Tangent Alignment"), both popups.
  int manipulation;
  int tangent_alignment;
  // "Position X", "Position Y", "Position Z" and "Anchor X", "Anchor Y",
  // "Anchor Z" of the 3D transform.
  std::array<int, 3> position;
  std::array<int, 3> anchor;
  // The control-point block's first coordinate: row 0, column 0, x.
  int first_control_point;
  int grid_color;
  int control_color;
  int tangent_color;
  int anchor_color;
  // "Grid and Controls": the editor draws and takes clicks only while it is on.
  int grid_and_controls;
};

}  // namespace tolvek
