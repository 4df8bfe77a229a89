/*
 * Lists each parameter position as a named constant, section by section. Each group is bracketed
 * by its start and end entries, in the order the add_*_params builders append them. The
 * control-point block comes from ControlPointBlock<42>, and the two static_asserts pin its first
 * coordinate and its end, so a change to the block's base or stride fails the build. kCount closes
 * the list with the position one past the generator's end.
 */
#pragma once
// Where each parameter of Tolvek Ondrafel Pro sits in the host's parameter
// array. The position is the order of declaration; projects store values
// under disk ids, so these numbers and the declaration order move together.
#include <cstdint>

#include "plugin/deliverable/params/control_point_block.h"

// Base 42 follows kTransform3DEnd (41); the block's 87 entries run to 128, so material begins at
// 129.
struct OndrafelProParamIndex : ControlPointBlock<42> {
  static constexpr std::int32_t kInputLayer = 0;  // added by the host
  static constexpr std::int32_t kAbout = 1;

  // The grid group directly follows About here, with no extrusion group in between: 2 to 6.
  static constexpr std::int32_t kGrid = 2;
  static constexpr std::int32_t kRows = 3;
  static constexpr std::int32_t kColumns = 4;
  static constexpr std::int32_t kMeshDistortion = 5;
  static constexpr std::int32_t kGridEnd = 6;

  // Auto Tangents closes at 17, before the Manipulation and Tangent Alignment popups that still
  // belong to Editing Controls.
  static constexpr std::int32_t kEditingControls = 7;
  static constexpr std::int32_t kAutoTangents = 8;
  static constexpr std::int32_t kAutoTangentsEnable = 9;
  static constexpr std::int32_t kTangentTension = 10;
  static constexpr std::int32_t kRowsEndpointsBias = 11;
  static constexpr std::int32_t kRowsMidpointsBias = 12;
  static constexpr std::int32_t kColsEndpointsBias = 13;
  static constexpr std::int32_t kColsMidpointsBias = 14;
  static constexpr std::int32_t kRowsEndpointOppositeBias = 15;
  static constexpr std::int32_t kColsEndpointOppositeBias = 16;
  static constexpr std::int32_t kAutoTangentsEnd = 17;
  static constexpr std::int32_t kManipulation = 18;
  static constexpr std::int32_t kTangentAlignment = 19;
  static constexpr std::int32_t kEditingControlsEnd = 20;

  // Transform 2D (34 to 40) nests inside Transform 3D, whose end at 41 comes after the inner end.
  static constexpr std::int32_t kTransform3D = 21;
  static constexpr std::int32_t kPositionX = 22;
  static constexpr std::int32_t kPositionY = 23;
  static constexpr std::int32_t kPositionZ = 24;
  static constexpr std::int32_t kRotationX = 25;
  static constexpr std::int32_t kRotationY = 26;
  static constexpr std::int32_t kRotationZ = 27;
  static constexpr std::int32_t kScaleX = 28;
  static constexpr std::int32_t kScaleY = 29;
  static constexpr std::int32_t kScaleZ = 30;
  static constexpr std::int32_t kAnchorX = 31;
  static constexpr std::int32_t kAnchorY = 32;
  static constexpr std::int32_t kAnchorZ = 33;
  static constexpr std::int32_t kTransform2D = 34;
  static constexpr std::int32_t kTieToLayer = 35;
  static constexpr std::int32_t kPosition2DX = 36;
  static constexpr std::int32_t kPosition2DY = 37;
  static constexpr std::int32_t kAnchor2DX = 38;
  static constexpr std::int32_t kAnchor2DY = 39;
  static constexpr std::int32_t kTransform2DEnd = 40;
  static constexpr std::int32_t kTransform3DEnd = 41;

  // "Grid Control Points", 42 to 128, laid out by ControlPointBlock.

  static constexpr std::int32_t kMaterialProperties = 129;
  // Material entries start right after the block's end at 128, in add_material_params order.
  static constexpr std::int32_t kAmbient = 130;
  static constexpr std::int32_t kDiffuse = 131;
  static constexpr std::int32_t kSpecular = 132;
  static constexpr std::int32_t kShininess = 133;
  static constexpr std::int32_t kMetal = 134;
  static constexpr std::int32_t kOpacity = 135;
  static constexpr std::int32_t kReflectivity = 136;
  static constexpr std::int32_t kMaterialPropertiesEnd = 137;

  // Backside entries exist only in this layout and follow add_backside_params order, so the layer
  // (disk id 32) comes before Shade (31).
  static constexpr std::int32_t kBacksideControls = 138;
  static constexpr std::int32_t kBacksideLayer = 139;
  static constexpr std::int32_t kBacksideShade = 140;
  static constexpr std::int32_t kBacksideControlsEnd = 141;

  // Displacement at 142 sits one past Kalivrant's 141 because of the backside group.
  static constexpr std::int32_t kDisplacementMapping = 142;
  static constexpr std::int32_t kDisplaceLayer = 143;
  static constexpr std::int32_t kUseLayers = 144;
  static constexpr std::int32_t kDisplaceHeight = 145;
  static constexpr std::int32_t kEnablePolygonalAlphaClip = 146;
  static constexpr std::int32_t kPremultiply = 147;
  static constexpr std::int32_t kUseAlphaAsMask = 148;
  static constexpr std::int32_t kDisplacementMappingEnd = 149;

  // Contour has three parameters here, with no Soften Edges, so its end is 154.
  static constexpr std::int32_t kContour = 150;
  static constexpr std::int32_t kAlphaLevel = 151;
  static constexpr std::int32_t kPreBlur = 152;
  static constexpr std::int32_t kDisableAlphaDecal = 153;
  static constexpr std::int32_t kContourEnd = 154;

  // Same indices, 155 to 158, as in Kalivrant.
  static constexpr std::int32_t kReflectionMapping = 155;
  static constexpr std::int32_t kReflectionLayer = 156;
  static constexpr std::int32_t kReflectionMappingMode = 157;  // "Mapping"
  static constexpr std::int32_t kReflectionMappingEnd = 158;

  // From here on each position is 11 below Kalivrant's, which has a deformation group before
  // render quality.
  static constexpr std::int32_t kRenderQuality = 159;
  static constexpr std::int32_t kRenderMode = 160;
  static constexpr std::int32_t kAntialiasing = 161;
  static constexpr std::int32_t kTransparency3D = 162;
  // Advanced nests inside Render Quality and closes at 166, just before the outer end at 167.
  static constexpr std::int32_t kAdvanced = 163;
  static constexpr std::int32_t kMinLightGrazingAngle = 164;
  static constexpr std::int32_t kLightObjectMinDistance = 165;
  static constexpr std::int32_t kAdvancedEnd = 166;
  static constexpr std::int32_t kRenderQualityEnd = 167;

  static constexpr std::int32_t kTessellation = 168;
  static constexpr std::int32_t kAdaptive = 169;
  static constexpr std::int32_t kSubdivisions = 170;
  static constexpr std::int32_t kMaxIterations = 171;
  static constexpr std::int32_t kTolerance = 172;
  static constexpr std::int32_t kTessellationEnd = 173;

  // Four color settings, 175 to 178, lie between the group's start and end.
  static constexpr std::int32_t kGridAndControlsColors = 174;
  static constexpr std::int32_t kGridColor = 175;
  static constexpr std::int32_t kControlColor = 176;
  static constexpr std::int32_t kTangentColor = 177;
  static constexpr std::int32_t kAnchorColor = 178;
  static constexpr std::int32_t kGridAndControlsColorsEnd = 179;
  // Sits after the colors group's end, not inside it.
  static constexpr std::int32_t kGridAndControls = 180;  // the display switch

  // Mirrors add_generator_params: 33 entries, 181 to 213, with Rotations, Scale and Random Factors
  // nested.
  static constexpr std::int32_t kGenerator = 181;
  static constexpr std::int32_t kInstances = 182;
  static constexpr std::int32_t kGeneratorOpacity = 183;
  static constexpr std::int32_t kSpatialDistribution = 184;
  static constexpr std::int32_t kInstanceOffsetX = 185;
  static constexpr std::int32_t kInstanceOffsetY = 186;
  static constexpr std::int32_t kInstanceOffsetZ = 187;
  static constexpr std::int32_t kRotations = 188;
  static constexpr std::int32_t kSpiralRotationX = 189;
  static constexpr std::int32_t kSpiralRotationY = 190;
  static constexpr std::int32_t kSpiralRotationZ = 191;
  static constexpr std::int32_t kIncrementalRotationX = 192;
  static constexpr std::int32_t kIncrementalRotationY = 193;
  static constexpr std::int32_t kIncrementalRotationZ = 194;
  static constexpr std::int32_t kRotationsEnd = 195;
  static constexpr std::int32_t kScale = 196;
  static constexpr std::int32_t kUniformScaleX = 197;
  static constexpr std::int32_t kUniformScaleY = 198;
  static constexpr std::int32_t kUniformScaleZ = 199;
  static constexpr std::int32_t kIncrementalScaleX = 200;
  static constexpr std::int32_t kIncrementalScaleY = 201;
  static constexpr std::int32_t kIncrementalScaleZ = 202;
  static constexpr std::int32_t kScaleEnd = 203;
  // Random Factors is the last nested group; its end at 212 comes just before the generator's end
  // at 213.
  static constexpr std::int32_t kRandomFactors = 204;
  static constexpr std::int32_t kRandomStatisticalModel = 205;
  static constexpr std::int32_t kRandomSeed = 206;
  static constexpr std::int32_t kRandomAmplitude = 207;
  static constexpr std::int32_t kRandomizeAll = 208;
  static constexpr std::int32_t kRandomizeInstanceOffset = 209;
  static constexpr std::int32_t kRandomizeRotations = 210;
  static constexpr std::int32_t kRandomizeScale = 211;
  static constexpr std::int32_t kRandomFactorsEnd = 212;
  // kCount is one past this, 214.
  static constexpr std::int32_t kGeneratorEnd = 213;

  // The input layer and every declared parameter.
  static constexpr std::int32_t kCount = 214;
};

// The block's group start is at 42 and row 0 starts at 43, so the first x coordinate is 44.
static_assert(OndrafelProParamIndex::control_point(0, 0, 0) == 44);
// Row 4 starts at 43 + 4 × 17 = 111 and ends at 111 + 16 = 127, so the end marker is 128.
static_assert(OndrafelProParamIndex::kGridControlPointsEnd == 128);
