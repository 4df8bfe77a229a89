/*
 * Holds the expected parameter list as a table of 214 rows and checks a host's registered
 * parameters against it. `expect_params_match` first requires equal lengths. It then walks the
 * table in order, requires each row's index to equal its position, and hands each pair to
 * `expect_matches`. That function checks the fields every type has, then, by type, the union
 * member that type fills. Table numbers are doubles and are converted to each member's type (16.16
 * fixed, float or A_long) before comparison. `expect_params_match_golden` pins the table's own
 * length before using it.
 */
#include "support/golden_param_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "support/golden_param_rows.h"

namespace {

using namespace golden_rows;

// Rows are in registration order, input layer first, and each first argument must equal the row's
// position because expect_params_match asserts it. Inserting a row therefore means renumbering
// every later row and changing the 214 checked in expect_params_match_golden.
const std::vector<GoldenParam> kGolden = {
    lay(0, "", 0, 0),
    custom(base(1, "About", PF_Param_NO_DATA, 48, 0), 300, 60),
    gs(2, "Grid", 1, 0x20),
    fix(3, "Rows", 3, 0x66, 1, 20, 1, 20, 2, 0),
    fix(4, "Columns", 2, 0x66, 1, 20, 1, 20, 2, 0),
    custom(base(5, "Mesh Distortion", PF_Param_ARBITRARY_DATA, 4, 0x60), 0, 0),
    ge(6, 5),
    gs(7, "Editing Controls", 6, 0x20),
    gs(8, "Auto Tangents", 1231, 0),
    cbx(9, "Enable", 1225, 0x42, false, ""),
    flt(10, "Tangent Tension", 1226, 0, -100, 100, -100, 100, 0, 2, kPercent),
    ang(11, "Rows Endpoints Bias", 1227, 0, 0),
    ang(12, "Rows Midpoints Bias", 1228, 0, 0),
    ang(13, "Cols Endpoints Bias", 1229, 0, 0),
    ang(14, "Cols Midpoints Bias", 1230, 0, 0),
    cbx(15, "Rows Endpoint Opposite Bias", 1233, 0x2, false, ""),
    cbx(16, "Cols Endpoint Opposite Bias", 1234, 0x2, false, ""),
    ge(17, 1231),
    pop(18, "Manipulation", 8, 0x124, {"X,Y,Z", "X only", "Y only", "Z only"}, 1),
    pop(19, "Tangent Alignment", 9, 0x124, {"Off", "On"}, 2),
    ge(20, 10),
    gs(21, "3D Transform", 12, 0x20),
    fix(22, "Position X", 13, 0x120, -32767, 32767, -32767, 32767, 0, 1),
    fix(23, "Position Y", 14, 0x120, -32767, 32767, -32767, 32767, 0, 1),
    fix(24, "Position Z", 15, 0x120, -32767, 32767, -32767, 32767, 0, 1),
    ang(25, "Rotation X", 16, 0x120, 0),
    ang(26, "Rotation Y", 17, 0x120, 0),
    ang(27, "Rotation Z", 18, 0x120, 0),
    flt(28, "Scale X", 1157, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    flt(29, "Scale Y", 1158, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    flt(30, "Scale Z", 1159, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    fix(31, "Anchor X", 21, 0x120, -32767, 32767, -32767, 32767, 0, 1),
    fix(32, "Anchor Y", 22, 0x120, -32767, 32767, -32767, 32767, 0, 1),
    fix(33, "Anchor Z", 23, 0x120, -32767, 32767, -32767, 32767, 0, 1),
    gs(34, "2D Transform", 1160, 0),
    cbx(35, "Tie to layer", 1161, 0x142, true, "Use layer transform"),
    flt(36, "Position X", 1162, 0x100, -5000, 5000, -5000, 5000, 0, 2),
    flt(37, "Position Y", 1163, 0x100, -5000, 5000, -5000, 5000, 0, 2),
    flt(38, "Anchor X", 1164, 0x100, -5000, 5000, -5000, 5000, 0, 2),
    flt(39, "Anchor Y", 1165, 0x100, -5000, 5000, -5000, 5000, 0, 2),
    ge(40, 1166),
    ge(41, 19),
    gs(42, "Grid Control Points", 66, 0),
    gs(43, "Row 0", 67, 0),
    cp(44, "R1-P1 Position X", 68, 5000),
    cp(45, "R1-P1 Position Y", 69, 5000),
    cp(46, "R1-P1 Position Z", 70, 2000),
    cp(47, "R1-P2 Position X", 71, 5000),
    cp(48, "R1-P2 Position Y", 72, 5000),
    cp(49, "R1-P2 Position Z", 73, 2000),
    cp(50, "R1-P3 Position X", 74, 5000),
    cp(51, "R1-P3 Position Y", 75, 5000),
    cp(52, "R1-P3 Position Z", 76, 2000),
    cp(53, "R1-P4 Position X", 77, 5000),
    cp(54, "R1-P4 Position Y", 78, 5000),
    cp(55, "R1-P4 Position Z", 79, 2000),
    cp(56, "R1-P5 Position X", 80, 5000),
    cp(57, "R1-P5 Position Y", 81, 5000),
    cp(58, "R1-P5 Position Z", 82, 2000),
    ge(59, 83),
    gs(60, "Row 1", 74, 0),
    cp(61, "R2-P1 Position X", 85, 5000),
    cp(62, "R2-P1 Position Y", 86, 5000),
    cp(63, "R2-P1 Position Z", 87, 2000),
    cp(64, "R2-P2 Position X", 88, 5000),
    cp(65, "R2-P2 Position Y", 89, 5000),
    cp(66, "R2-P2 Position Z", 90, 2000),
    cp(67, "R2-P3 Position X", 91, 5000),
    cp(68, "R2-P3 Position Y", 92, 5000),
    cp(69, "R2-P3 Position Z", 93, 2000),
    cp(70, "R2-P4 Position X", 94, 5000),
    cp(71, "R2-P4 Position Y", 95, 5000),
    cp(72, "R2-P4 Position Z", 96, 2000),
    cp(73, "R2-P5 Position X", 97, 5000),
    cp(74, "R2-P5 Position Y", 98, 5000),
    cp(75, "R2-P5 Position Z", 99, 2000),
    ge(76, 90),
    gs(77, "Row 2", 81, 0),
    cp(78, "R3-P1 Position X", 102, 5000),
    cp(79, "R3-P1 Position Y", 103, 5000),
    cp(80, "R3-P1 Position Z", 104, 2000),
    cp(81, "R3-P2 Position X", 105, 5000),
    cp(82, "R3-P2 Position Y", 106, 5000),
    cp(83, "R3-P2 Position Z", 107, 2000),
    cp(84, "R3-P3 Position X", 108, 5000),
    cp(85, "R3-P3 Position Y", 109, 5000),
    cp(86, "R3-P3 Position Z", 110, 2000),
    cp(87, "R3-P4 Position X", 111, 5000),
    cp(88, "R3-P4 Position Y", 112, 5000),
    cp(89, "R3-P4 Position Z", 113, 2000),
    cp(90, "R3-P5 Position X", 114, 5000),
    cp(91, "R3-P5 Position Y", 115, 5000),
    cp(92, "R3-P5 Position Z", 116, 2000),
    ge(93, 97),
    gs(94, "Row 3", 88, 0),
    cp(95, "R4-P1 Position X", 119, 5000),
    cp(96, "R4-P1 Position Y", 120, 5000),
    cp(97, "R4-P1 Position Z", 121, 2000),
    cp(98, "R4-P2 Position X", 122, 5000),
    cp(99, "R4-P2 Position Y", 123, 5000),
    cp(100, "R4-P2 Position Z", 124, 2000),
    cp(101, "R4-P3 Position X", 125, 5000),
    cp(102, "R4-P3 Position Y", 126, 5000),
    cp(103, "R4-P3 Position Z", 127, 2000),
    cp(104, "R4-P4 Position X", 128, 5000),
    cp(105, "R4-P4 Position Y", 129, 5000),
    cp(106, "R4-P4 Position Z", 130, 2000),
    cp(107, "R4-P5 Position X", 131, 5000),
    cp(108, "R4-P5 Position Y", 132, 5000),
    cp(109, "R4-P5 Position Z", 133, 2000),
    ge(110, 104),
    gs(111, "Row 4", 95, 0),
    cp(112, "R5-P1 Position X", 136, 5000),
    cp(113, "R5-P1 Position Y", 137, 5000),
    cp(114, "R5-P1 Position Z", 138, 2000),
    cp(115, "R5-P2 Position X", 139, 5000),
    cp(116, "R5-P2 Position Y", 140, 5000),
    cp(117, "R5-P2 Position Z", 141, 2000),
    cp(118, "R5-P3 Position X", 142, 5000),
    cp(119, "R5-P3 Position Y", 143, 5000),
    cp(120, "R5-P3 Position Z", 144, 2000),
    cp(121, "R5-P4 Position X", 145, 5000),
    cp(122, "R5-P4 Position Y", 146, 5000),
    cp(123, "R5-P4 Position Z", 147, 2000),
    cp(124, "R5-P5 Position X", 148, 5000),
    cp(125, "R5-P5 Position Y", 149, 5000),
    cp(126, "R5-P5 Position Z", 150, 2000),
    ge(127, 111),
    ge(128, 152),
    gs(129, "Material Properties", 25, 0x120),
    flt(130, "Ambient", 63, 0x100, 0, 100, 0, 100, 100, 0, kPercent),
    flt(131, "Diffuse", 26, 0x100, 0, 100, 0, 100, 50, 0, kPercent),
    flt(132, "Specular", 27, 0x100, 0, 100, 0, 100, 50, 0, kPercent),
    flt(133, "Shininess", 28, 0x100, 0, 100, 0, 100, 5, 0, kPercent),
    flt(134, "Metal", 64, 0x100, 0, 100, 0, 100, 100, 0, kPercent),
    flt(135, "Opacity", 1155, 0x100, 0, 100, 0, 100, 100, 0, kPercent),
    flt(136, "Reflectivity", 1246, 0x100, 0, 100, 0, 100, 100, 0, kPercent),
    ge(137, 29),
    gs(138, "Backside Controls", 30, 0x120),
    lay(139, "Layer", 32, 0x100),
    pop(140, "Shade", 31, 0x104, {"Mirror", "Shaded"}, 1),
    ge(141, 33),
    gs(142, "Displacement Mapping", 37, 0x20),
    lay(143, "Displace Layer", 38, 0),
    pop(144, "Use Layer's", 39, 0x100, {"RGB(Luma)", "Red", "Green", "Blue", "Alpha"}, 4),
    fix(145, "Displace Height", 40, 0x20, -10000, 10000, -1000, 1000, 20, 1),
    cbx(146, "Enable Polygonal Alpha Clip", 1240, 0xc2, false, "Tied to Adaptive Tess."),
    cbx(147, "Premultiply", 1241, 0x82, true, ""),
    cbx(148, "Use Alpha as Mask", 49, 0x80, false, ""),
    ge(149, 41),
    gs(150, "Contour", 1249, 0),
    flt(151, "Alpha Level", 1211, 0, 0, 100, 0, 100, 50, 0, kPercent),
    flt(152, "Pre-Blur", 1252, 0, 0, 100, 0, 200, 0, 2),
    cbx(153, "Disable Alpha Decal", 1251, 0x102, true, ""),
    ge(154, 1250),
    gs(155, "Reflection Mapping", 1242, 0),
    lay(156, "Reflection Layer", 1243, 0x100),
    pop(157, "Mapping", 1244, 0x100, {"Spherical", "Cubic"}, 1),
    ge(158, 1245),
    gs(159, "Render Quality", 34, 0x20),
    pop(160, "Render Mode", 43, 0x104, {"Wireframe", "Full Render", "Depth"}, 2),
    pop(161, "Antialiasing", 65, 0x100,
        {"None", "Low", "Medium", "High", "Very High", "Ultra High"}, 3),
    pop(162, "3D Transparency", 1154, 0x100, {"Disabled", "2 layers", "4 layers", "All layers"}, 1),
    gs(163, "Advanced", 1236, 0),
    flt(164, "Min Light Grazing Angle", 1238, 0x100, 0, 22.5, 0, 22.5, 0, 2),
    flt(165, "Light/Object Min Distance", 1239, 0x100, 5, 1000, 5, 1000, 50, 2),
    ge(166, 1237),
    ge(167, 36),
    gs(168, "Tessellation", 1206, 0),
    cbx(169, "Adaptive", 1208, 0x42, false, ""),
    fix(170, "Subdivisions", 35, 0x22, 32, 1000, 32, 512, 100, 0),
    sld(171, "Max Iterations", 1209, 0, 4, 10, 4, 10, 8),
    flt(172, "Tolerance", 1210, 0, 0.01, 100, 0.01, 2, 0.05, 2),
    ge(173, 1207),
    gs(174, "Grid and Controls Colors", 50, 0x100),
    col(175, "Grid Color", 57, 0x180, 255, 255, 0),
    col(176, "Control Color", 53, 0x180, 0, 0, 255),
    col(177, "Tangent Color", 55, 0x180, 0, 255, 0),
    col(178, "Anchor Color", 59, 0x180, 255, 0, 0),
    ge(179, 60),
    cbx(180, "Grid and Controls", 51, 0x180, true, "Display"),
    gs(181, "Generator", 1167, 0),
    sld(182, "Instances", 1168, 0x100, 1, 1000, 1, 100, 1),
    flt(183, "Opacity", 1197, 0x100, -100, 100, -20, 20, 0, 2),
    pop(184, "Spatial Distribution", 1173, 0x100,
        {"Behind Master", "In Front of Master", "Distribute Equally From Center"}, 1),
    flt(185, "Instance Offset X", 1176, 0x100, 0, 5000, 0, 5000, 0, 2),
    flt(186, "Instance Offset Y", 1177, 0x100, 0, 5000, 0, 5000, 0, 2),
    flt(187, "Instance Offset Z", 1171, 0x100, 0, 5000, 0, 5000, 100, 2),
    gs(188, "Rotations", 1202, 0),
    ang(189, "Spiral Rotation X", 1169, 0x120, 0),
    ang(190, "Spiral Rotation Y", 1170, 0x120, 0),
    ang(191, "Spiral Rotation Z", 1181, 0x120, 0),
    ang(192, "Incremental Rotation X", 1182, 0x120, 0),
    ang(193, "Incremental Rotation Y", 1183, 0x120, 0),
    ang(194, "Incremental Rotation Z", 1184, 0x120, 0),
    ge(195, 1203),
    gs(196, "Scale", 1204, 0),
    flt(197, "Uniform Scale X", 1188, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    flt(198, "Uniform Scale Y", 1189, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    flt(199, "Uniform Scale Z", 1190, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    flt(200, "Incremental Scale X", 1191, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    flt(201, "Incremental Scale Y", 1192, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    flt(202, "Incremental Scale Z", 1193, 0x100, -1000, 1000, -1000, 1000, 100, 2, kPercent),
    ge(203, 1205),
    gs(204, "Random Factors", 1198, 0),
    pop(205, "Random Statistical Model", 1174, 0x100, {"Normal", "Uniform"}, 1),
    sld(206, "Random Seed", 1175, 0x100, 0, 2147483647, 0, 2147483647, 1197739),
    flt(207, "Random Amplitude", 1200, 0x100, 0, 100, 0, 1, 0, 2),
    cbx(208, "Randomize All", 1201, 0x102, false, ""),
    cbx(209, "Randomize Instance Offset", 1178, 0x102, false, ""),
    cbx(210, "Randomize Rotations", 1185, 0x102, false, ""),
    cbx(211, "Randomize Scale", 1194, 0x102, false, ""),
    ge(212, 1199),
    ge(213, 1172),
};

// 16.16 fixed point, rounded to nearest: 2 gives 131072 and -0.5 gives -32768. The table's largest
// fixed magnitude, 32767, gives 2147418112, which still fits in 32 bits.
PF_Fixed fixed(double v) { return static_cast<PF_Fixed>(std::llround(v * 65536.0)); }

// Separates the choices with '|' and adds none at the end: {"Off", "On"} gives "Off|On", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& choices) {
  std::string text;
  for (std::size_t i = 0; i < choices.size(); ++i) text += (i ? "|" : "") + choices[i];
  return text;
}

void expect_matches(const fxhost::RegisteredParam& actual, const GoldenParam& g) {
  // The trace names the row in every failure below, because the checks themselves print only
  // values.
  SCOPED_TRACE("index " + std::to_string(g.index) + " \"" + g.label + "\"");
  const PF_ParamDef& d = actual.def();
  EXPECT_EQ(actual.name(), g.label);
  // ASSERT returns from this function if the type differs. Each case below reads the union member
  // of the expected type and would otherwise compare unrelated bytes.
  ASSERT_EQ(d.param_type, g.type);
  EXPECT_EQ(d.uu.id, g.id);
  EXPECT_EQ(d.flags, g.flags);
  EXPECT_EQ(d.ui_flags, g.ui_flags);
  EXPECT_EQ(d.ui_width, g.ui_width);
  EXPECT_EQ(d.ui_height, g.ui_height);
  EXPECT_EQ(d.unused, 0);
  // Only the slider cases read this. A row made with kPercent expects the percent display flag,
  // and every other slider expects none.
  const A_short display = g.percent ? PF_ValueDisplayFlag_PERCENT : PF_ValueDisplayFlag_NONE;
  switch (g.type) {
    case PF_Param_FIX_SLIDER: {
      const PF_FixedSliderDef& s = d.u.fd;
      // The current value is expected to equal the default, so the registered parameter must start
      // at its default.
      EXPECT_EQ(s.value, fixed(g.dephault));
      EXPECT_EQ(s.dephault, fixed(g.dephault));
      EXPECT_EQ(s.valid_min, fixed(g.valid_min));
      EXPECT_EQ(s.valid_max, fixed(g.valid_max));
      EXPECT_EQ(s.slider_min, fixed(g.slider_min));
      EXPECT_EQ(s.slider_max, fixed(g.slider_max));
      EXPECT_EQ(s.precision, g.precision);
      EXPECT_EQ(s.display_flags, display);
      EXPECT_STREQ(s.value_str, "");
      EXPECT_STREQ(s.value_desc, "");
      break;
    }
    case PF_Param_FLOAT_SLIDER: {
      const PF_FloatSliderDef& s = d.u.fs_d;
      EXPECT_EQ(s.value, g.dephault);
      EXPECT_EQ(s.dephault, static_cast<float>(g.dephault));
      EXPECT_EQ(s.valid_min, static_cast<float>(g.valid_min));
      EXPECT_EQ(s.valid_max, static_cast<float>(g.valid_max));
      EXPECT_EQ(s.slider_min, static_cast<float>(g.slider_min));
      EXPECT_EQ(s.slider_max, static_cast<float>(g.slider_max));
      EXPECT_EQ(s.precision, g.precision);
      EXPECT_EQ(s.display_flags, display);
      // The table has no column for these fields, so every float slider is expected to hold the
      // same fixed values here.
      EXPECT_EQ(s.phase, 0.0);
      EXPECT_STREQ(s.value_desc, "");
      EXPECT_EQ(s.fs_flags, 0u);
      EXPECT_EQ(s.curve_tolerance, 0.05f);
      EXPECT_EQ(s.useExponent, 0);
      EXPECT_EQ(s.exponent, 0.0f);
      break;
    }
    case PF_Param_SLIDER: {
      const PF_SliderDef& s = d.u.sd;
      // The casts truncate toward zero, but every integer-slider row holds whole numbers, so
      // nothing is lost; Max Iterations expects 4, 10, 4, 10 and 8.
      EXPECT_EQ(s.value, static_cast<A_long>(g.dephault));
      EXPECT_EQ(s.dephault, static_cast<A_long>(g.dephault));
      EXPECT_EQ(s.valid_min, static_cast<A_long>(g.valid_min));
      EXPECT_EQ(s.valid_max, static_cast<A_long>(g.valid_max));
      EXPECT_EQ(s.slider_min, static_cast<A_long>(g.slider_min));
      EXPECT_EQ(s.slider_max, static_cast<A_long>(g.slider_max));
      EXPECT_STREQ(s.value_str, "");
      EXPECT_STREQ(s.value_desc, "");
      break;
    }
    // Angles expect a zero valid range, and only the default comes from the row, in 16.16 degrees:
    // 90 would give 5898240.
    case PF_Param_ANGLE:
      EXPECT_EQ(d.u.ad.value, fixed(g.dephault));
      EXPECT_EQ(d.u.ad.dephault, fixed(g.dephault));
      EXPECT_EQ(d.u.ad.valid_min, 0);
      EXPECT_EQ(d.u.ad.valid_max, 0);
      break;
    case PF_Param_CHECKBOX:
      EXPECT_EQ(d.u.bd.value, static_cast<A_long>(g.dephault));
      EXPECT_EQ(d.u.bd.dephault, static_cast<A_long>(g.dephault));
      EXPECT_EQ(d.u.bd.reserved, 0);
      // The pointer is asserted non-null before a string is built from it; a checkbox with an
      // empty box label still needs a non-null pointer.
      ASSERT_NE(d.u.bd.u.nameptr, nullptr);
      EXPECT_EQ(std::string(d.u.bd.u.nameptr), g.box_label);
      break;
    case PF_Param_POPUP:
      EXPECT_EQ(d.u.pd.value, static_cast<A_long>(g.dephault));
      EXPECT_EQ(d.u.pd.dephault, static_cast<A_short>(g.dephault));
      // Both the count and the '|'-joined name string are checked, and `choices()` must return the
      // same list, so the split and joined forms have to agree. Render Mode expects 3 and
      // "Wireframe|Full Render|Depth".
      EXPECT_EQ(d.u.pd.num_choices, static_cast<A_short>(g.choices.size()));
      ASSERT_NE(d.u.pd.u.namesptr, nullptr);
      EXPECT_EQ(std::string(d.u.pd.u.namesptr), joined(g.choices));
      EXPECT_EQ(actual.choices(), g.choices);
      break;
    case PF_Param_COLOR:
      // The current value and the default are each checked and must be fully opaque; the rows give
      // only red, green and blue.
      for (const PF_Pixel& c : {d.u.cd.value, d.u.cd.dephault}) {
        EXPECT_EQ(c.alpha, 255);
        EXPECT_EQ(c.red, g.rgb[0]);
        EXPECT_EQ(c.green, g.rgb[1]);
        EXPECT_EQ(c.blue, g.rgb[2]);
      }
      break;
    case PF_Param_LAYER:
      // Every layer row, the input layer included, expects no default layer and null data.
      EXPECT_EQ(d.u.ld.dephault, PF_LayerDefault_NONE);
      EXPECT_EQ(d.u.ld.data, nullptr);
      break;
    case PF_Param_ARBITRARY_DATA:
      // These checks use constants rather than row fields, so every arbitrary-data row must
      // register with these same values; the default pointer only has to be non-null.
      EXPECT_EQ(d.u.arb_d.id, 1234);
      EXPECT_EQ(d.u.arb_d.pad, 0);
      EXPECT_EQ(d.u.arb_d.refconPV, reinterpret_cast<void*>(std::uintptr_t{0xdeadbeef}));
      EXPECT_NE(d.u.arb_d.dephault, nullptr);
      EXPECT_EQ(d.u.arb_d.value, nullptr);
      break;
    // Group starts, group ends and the no-data row get no type-specific checks.
    default:
      break;
  }
}

}  // namespace

// The vector is a namespace-scope static, so the returned reference stays valid for the whole run.
const std::vector<GoldenParam>& golden_param_table() { return kGolden; }

void expect_params_match(const fxhost::ParamRegistry& registry,
                         const std::vector<GoldenParam>& table) {
  // ASSERT stops before registry.at(i) is called with an index the registry may not have.
  ASSERT_EQ(registry.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    // This catches a table edited without renumbering; the first row out of place stops the walk.
    ASSERT_EQ(table[i].index, static_cast<int>(i)) << "table out of order";
    expect_matches(registry.at(i), table[i]);
  }
}

void expect_params_match_golden(const fxhost::ParamRegistry& registry) {
  // Pinning the count makes a row added or dropped by mistake fail here, even if the registry
  // changed the same way.
  ASSERT_EQ(kGolden.size(), 214u);
  expect_params_match(registry, kGolden);
}
