/*
 * Lists every parameter position as a named constant, section by section. Each group is bracketed
 * by its own start and end entries, in the order the add_*_params builders append them. The
 * control-point block is inherited from ControlPointBlock<45> rather than spelled out, and the
 * static_asserts at the end pin three of its derived indices, so a change to the block's base or
 * stride fails the build. kCount closes the list.
 */
#pragma once
// Where each parameter of Tolvek Kalivrant sits in the host's parameter
// array. Beside the parameters of Tolvek Ondrafel Pro (same disk ids, other
// indices) it has an extrusion group, a soften-edges switch and a deformation
// group, and no backside controls. Projects store values under disk ids, so
// these numbers and the declaration order move together.
#include <cstdint>

#include "plugin/deliverable/params/control_point_block.h"

// Base 45 puts the block right after kTransform3DEnd (44); with 17 entries per row it ends at 131,
// so material starts at 132.
struct KalivrantParamIndex : ControlPointBlock<45> {
  static constexpr std::int32_t kInputLayer = 0;  // added by the host
  static constexpr std::int32_t kAbout = 1;

  // These three entries appear only here, and they push every later position 3 past its Ondrafel
  // Pro counterpart up to the material group.
  static constexpr std::int32_t kExtrusion = 2;
  static constexpr std::int32_t kExtrusionThickness = 3;
  static constexpr std::int32_t kExtrusionEnd = 4;

  // Same order that add_grid_params appends: group start, Rows, Columns, Mesh Distortion, end.
  static constexpr std::int32_t kGrid = 5;
  static constexpr std::int32_t kRows = 6;
  static constexpr std::int32_t kColumns = 7;
  static constexpr std::int32_t kMeshDistortion = 8;
  static constexpr std::int32_t kGridEnd = 9;

  // The nested Auto Tangents group closes at 20, before the two popups that still belong to
  // Editing Controls.
  static constexpr std::int32_t kEditingControls = 10;
  static constexpr std::int32_t kAutoTangents = 11;
  static constexpr std::int32_t kAutoTangentsEnable = 12;
  static constexpr std::int32_t kTangentTension = 13;
  static constexpr std::int32_t kRowsEndpointsBias = 14;
  static constexpr std::int32_t kRowsMidpointsBias = 15;
  static constexpr std::int32_t kColsEndpointsBias = 16;
  static constexpr std::int32_t kColsMidpointsBias = 17;
  static constexpr std::int32_t kRowsEndpointOppositeBias = 18;
  static constexpr std::int32_t kColsEndpointOppositeBias = 19;
  static constexpr std::int32_t kAutoTangentsEnd = 20;
  static constexpr std::int32_t kManipulation = 21;
  static constexpr std::int32_t kTangentAlignment = 22;
  static constexpr std::int32_t kEditingControlsEnd = 23;

  // Transform 3D nests Transform 2D (37 to 43), so the outer end at 44 follows the inner one.
  static constexpr std::int32_t kTransform3D = 24;
  static constexpr std::int32_t kPositionX = 25;
  static constexpr std::int32_t kPositionY = 26;
  static constexpr std::int32_t kPositionZ = 27;
  static constexpr std::int32_t kRotationX = 28;
  static constexpr std::int32_t kRotationY = 29;
  static constexpr std::int32_t kRotationZ = 30;
  static constexpr std::int32_t kScaleX = 31;
  static constexpr std::int32_t kScaleY = 32;
  static constexpr std::int32_t kScaleZ = 33;
  static constexpr std::int32_t kAnchorX = 34;
  static constexpr std::int32_t kAnchorY = 35;
  static constexpr std::int32_t kAnchorZ = 36;
  static constexpr std::int32_t kTransform2D = 37;
  static constexpr std::int32_t kTieToLayer = 38;
  static constexpr std::int32_t kPosition2DX = 39;
  static constexpr std::int32_t kPosition2DY = 40;
  static constexpr std::int32_t kAnchor2DX = 41;
  static constexpr std::int32_t kAnchor2DY = 42;
  static constexpr std::int32_t kTransform2DEnd = 43;
  static constexpr std::int32_t kTransform3DEnd = 44;

  // "Grid Control Points", 45 to 131, laid out by ControlPointBlock.

  static constexpr std::int32_t kMaterialProperties = 132;
  // Material entries start right after the control-point block's end at 131 and follow
  // add_material_params.
  static constexpr std::int32_t kAmbient = 133;
  static constexpr std::int32_t kDiffuse = 134;
  static constexpr std::int32_t kSpecular = 135;
  static constexpr std::int32_t kShininess = 136;
  static constexpr std::int32_t kMetal = 137;
  static constexpr std::int32_t kOpacity = 138;
  static constexpr std::int32_t kReflectivity = 139;
  static constexpr std::int32_t kMaterialPropertiesEnd = 140;

  // With no backside group, displacement follows material directly at 141, one below Ondrafel
  // Pro's 142.
  static constexpr std::int32_t kDisplacementMapping = 141;
  static constexpr std::int32_t kDisplaceLayer = 142;
  static constexpr std::int32_t kUseLayers = 143;
  static constexpr std::int32_t kDisplaceHeight = 144;
  static constexpr std::int32_t kEnablePolygonalAlphaClip = 145;
  static constexpr std::int32_t kPremultiply = 146;
  static constexpr std::int32_t kUseAlphaAsMask = 147;
  static constexpr std::int32_t kDisplacementMappingEnd = 148;

  // Contour holds Soften Edges at 153 as a fourth parameter, which brings its end to 154, the same
  // index as in Ondrafel Pro.
  static constexpr std::int32_t kContour = 149;
  static constexpr std::int32_t kAlphaLevel = 150;
  static constexpr std::int32_t kPreBlur = 151;
  static constexpr std::int32_t kDisableAlphaDecal = 152;
  static constexpr std::int32_t kSoftenEdges = 153;
  static constexpr std::int32_t kContourEnd = 154;

  // Reflection mapping sits at 155 to 158 in both layouts.
  static constexpr std::int32_t kReflectionMapping = 155;
  static constexpr std::int32_t kReflectionLayer = 156;
  static constexpr std::int32_t kReflectionMappingMode = 157;  // "Mapping"
  static constexpr std::int32_t kReflectionMappingEnd = 158;

  // Deformation spans 11 entries, 159 to 169, moving every later position 11 past Ondrafel Pro's;
  // for example, render quality is at 170 here against 159 there.
  static constexpr std::int32_t kDeformation = 159;
  static constexpr std::int32_t kShowDeformationBox = 160;
  static constexpr std::int32_t kDeformationPositionX = 161;
  static constexpr std::int32_t kDeformationPositionY = 162;
  static constexpr std::int32_t kDeformationPositionZ = 163;
  static constexpr std::int32_t kDeformationSizeX = 164;
  static constexpr std::int32_t kDeformationSizeY = 165;
  static constexpr std::int32_t kDeformationSizeZ = 166;
  static constexpr std::int32_t kDeformationType = 167;
  static constexpr std::int32_t kDeformationAmplitude = 168;
  static constexpr std::int32_t kDeformationEnd = 169;

  // Advanced (174 to 177) nests inside Render Quality, whose end at 178 comes after it.
  static constexpr std::int32_t kRenderQuality = 170;
  static constexpr std::int32_t kRenderMode = 171;
  static constexpr std::int32_t kAntialiasing = 172;
  static constexpr std::int32_t kTransparency3D = 173;
  static constexpr std::int32_t kAdvanced = 174;
  static constexpr std::int32_t kMinLightGrazingAngle = 175;
  static constexpr std::int32_t kLightObjectMinDistance = 176;
  static constexpr std::int32_t kAdvancedEnd = 177;
  static constexpr std::int32_t kRenderQualityEnd = 178;

  static constexpr std::int32_t kTessellation = 179;
  static constexpr std::int32_t kAdaptive = 180;
  static constexpr std::int32_t kSubdivisions = 181;
  static constexpr std::int32_t kMaxIterations = 182;
  static constexpr std::int32_t kTolerance = 183;
  static constexpr std::int32_t kTessellationEnd = 184;

  static constexpr std::int32_t kGridAndControlsColors = 185;
  static constexpr std::int32_t kGridColor = 186;
  static constexpr std::int32_t kControlColor = 187;
  static constexpr std::int32_t kTangentColor = 188;
  static constexpr std::int32_t kAnchorColor = 189;
  static constexpr std::int32_t kGridAndControlsColorsEnd = 190;
  // Follows the colors group's end at 190 rather than sitting inside it.
  static constexpr std::int32_t kGridAndControls = 191;  // the display switch

  // Mirrors add_generator_params: 33 entries from 192 to 224, with three nested groups.
  static constexpr std::int32_t kGenerator = 192;
  static constexpr std::int32_t kInstances = 193;
  static constexpr std::int32_t kGeneratorOpacity = 194;
  static constexpr std::int32_t kSpatialDistribution = 195;
  static constexpr std::int32_t kInstanceOffsetX = 196;
  static constexpr std::int32_t kInstanceOffsetY = 197;
  static constexpr std::int32_t kInstanceOffsetZ = 198;
  static constexpr std::int32_t kRotations = 199;
  static constexpr std::int32_t kSpiralRotationX = 200;
  static constexpr std::int32_t kSpiralRotationY = 201;
  static constexpr std::int32_t kSpiralRotationZ = 202;
  static constexpr std::int32_t kIncrementalRotationX = 203;
  static constexpr std::int32_t kIncrementalRotationY = 204;
  static constexpr std::int32_t kIncrementalRotationZ = 205;
  static constexpr std::int32_t kRotationsEnd = 206;
  static constexpr std::int32_t kScale = 207;
  static constexpr std::int32_t kUniformScaleX = 208;
  static constexpr std::int32_t kUniformScaleY = 209;
  static constexpr std::int32_t kUniformScaleZ = 210;
  static constexpr std::int32_t kIncrementalScaleX = 211;
  static constexpr std::int32_t kIncrementalScaleY = 212;
  static constexpr std::int32_t kIncrementalScaleZ = 213;
  static constexpr std::int32_t kScaleEnd = 214;
  // Random Factors is the last nested group; its end at 223 comes just before the generator's end
  // at 224.
  static constexpr std::int32_t kRandomFactors = 215;
  static constexpr std::int32_t kRandomStatisticalModel = 216;
  static constexpr std::int32_t kRandomSeed = 217;
  static constexpr std::int32_t kRandomAmplitude = 218;
  static constexpr std::int32_t kRandomizeAll = 219;
  static constexpr std::int32_t kRandomizeInstanceOffset = 220;
  static constexpr std::int32_t kRandomizeRotations = 221;
  static constexpr std::int32_t kRandomizeScale = 222;
  static constexpr std::int32_t kRandomFactorsEnd = 223;
  // kCount is this index plus one, 225.
  static constexpr std::int32_t kGeneratorEnd = 224;

  // The input layer and every declared parameter.
  static constexpr std::int32_t kCount = 225;
};

// Stride 17 (row start, 15 coordinates, row end): row 0 starts at 46, so its first x is 47.
static_assert(KalivrantParamIndex::control_point(0, 0, 0) == 47);
// Row 4 starts at 46 + 4 × 17 = 114; column 4's z is 114 + 1 + 12 + 2 = 129.
static_assert(KalivrantParamIndex::control_point(4, 4, 2) == 129);
// Row 4 ends at 114 + 16 = 130, so the block's end marker is 131.
static_assert(KalivrantParamIndex::kGridControlPointsEnd == 131);
