#pragma once
// The defaults in which the two parameter sets differ; every other field of a
// parameter both deliverables share is the same in both and written once, in
// its builder. Tolvek Kalivrant hides the grid editing and bends its layer by
// displacement alone, so its displacement pushes only outward and starts
// small, its alpha clip and adaptive tessellation start on, its contour
// starts slightly blurred and the grid display starts off.
#include "plugin/deliverable/build_variant.h"
#include "plugin/params/param_appender.h"

struct VariantDefaults {
  tolvek::ValueRange displace_height_valid;
  tolvek::ValueRange displace_height_slider;
  double displace_height;
  bool polygonal_alpha_clip;
  double pre_blur;
  bool adaptive_tessellation;
  bool grid_display;
};

constexpr VariantDefaults kOndrafelProDefaults{
    {-10000, 10000},  // "Displace Height" accepts
    {-1000, 1000},    // and shows on its slider
    20,               // "Displace Height"
    false,            // "Enable Polygonal Alpha Clip"
    0,                // "Pre-Blur"
    false,            // "Adaptive"
    true,             // "Grid and Controls"
};

constexpr VariantDefaults kKalivrantDefaults{
    {0, 10000},  // "Displace Height" accepts
    {0, 1000},   // and shows on its slider
    1,           // "Displace Height"
    true,        // "Enable Polygonal Alpha Clip"
    2,           // "Pre-Blur"
    true,        // "Adaptive"
    false,       // "Grid and Controls"
};

constexpr VariantDefaults kVariantDefaults =
    kBuildVariant == BuildVariant::Kalivrant ? kKalivrantDefaults : kOndrafelProDefaults;
