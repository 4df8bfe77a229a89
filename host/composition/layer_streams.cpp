/*
 * Answers the Stream suite's questions about layer streams from one fixed table, found by sdk
 * stream number or by scene-file name. A stream is either a whole property (component -1,
 * dimension 3 or 1) or a single axis of one, and stream_part cuts that axis out of a property's
 * value.
 */
#include "host/composition/layer_streams.h"

namespace fxhost {

namespace {
// The three rotation streams share the rotation property, which is held as x, y, z: ROTATE_X takes
// component 0, ROTATE_Y 1, and ROTATION the z angle, component 2.
const StreamInfo kStreams[] = {
    {AEGP_LayerStream_ANCHORPOINT, "anchor", Property::kAnchor, -1, 3, AEGP_StreamType_ThreeD},
    {AEGP_LayerStream_POSITION, "position", Property::kPosition, -1, 3, AEGP_StreamType_ThreeD},
    {AEGP_LayerStream_SCALE, "scale", Property::kScale, -1, 3, AEGP_StreamType_ThreeD},
    {AEGP_LayerStream_ROTATION, "rotation", Property::kRotation, 2, 1, AEGP_StreamType_OneD},
    {AEGP_LayerStream_ORIENTATION, "orientation", Property::kOrientation, -1, 3,
     AEGP_StreamType_ThreeD},
    {AEGP_LayerStream_ROTATE_X, "rotation_x", Property::kRotation, 0, 1, AEGP_StreamType_OneD},
    {AEGP_LayerStream_ROTATE_Y, "rotation_y", Property::kRotation, 1, 1, AEGP_StreamType_OneD},
    {AEGP_LayerStream_ZOOM, "zoom", Property::kZoom, -1, 1, AEGP_StreamType_OneD},
    {AEGP_LayerStream_FOCUS_DISTANCE, "focus_distance", Property::kFocusDistance, -1, 1,
     AEGP_StreamType_OneD},
    {kLayerStreamAperture, "aperture", Property::kAperture, -1, 1, AEGP_StreamType_OneD},
    {AEGP_LayerStream_BLUR_LEVEL, "blur_level", Property::kBlurLevel, -1, 1, AEGP_StreamType_OneD},
    {AEGP_LayerStream_INTENSITY, "intensity", Property::kIntensity, -1, 1, AEGP_StreamType_OneD},
    {AEGP_LayerStream_COLOR, "color", Property::kColor, -1, 3, AEGP_StreamType_COLOR},
    {AEGP_LayerStream_CONE_ANGLE, "cone_angle", Property::kConeAngle, -1, 1, AEGP_StreamType_OneD},
    {AEGP_LayerStream_CONE_FEATHER, "cone_feather", Property::kConeFeather, -1, 1,
     AEGP_StreamType_OneD},
    {AEGP_LayerStream_SHADOW_DARKNESS, "shadow_darkness", Property::kShadowDarkness, -1, 1,
     AEGP_StreamType_OneD},
    {AEGP_LayerStream_SHADOW_DIFFUSION, "shadow_diffusion", Property::kShadowDiffusion, -1, 1,
     AEGP_StreamType_OneD},
    {AEGP_LayerStream_CASTS_SHADOWS, "casts_shadows", Property::kCastsShadows, -1, 1,
     AEGP_StreamType_OneD},
};

// property_name indexes this array by the Property's integer value, so its order must follow the
// enum's order entry for entry.
const char* const kPropertyNames[] = {
    "anchor",          "position",          "scale",         "orientation",
    "rotation",        "point_of_interest", "zoom",          "focus_distance",
    "aperture",        "blur_level",        "intensity",     "color",
    "cone_angle",      "cone_feather",      "casts_shadows", "shadow_darkness",
    "shadow_diffusion"};
}  // namespace

const StreamInfo* find_stream(A_long stream) {
  // A linear search that returns the first entry whose number matches; an unknown number gives
  // nullptr.
  for (const StreamInfo& info : kStreams)
    if (info.stream == stream) return &info;
  return nullptr;
}

const StreamInfo* find_stream_named(const std::string& name) {
  // Compares the whole string with each table name, so a prefix or a different case does not
  // match.
  for (const StreamInfo& info : kStreams)
    if (name == info.name) return &info;
  return nullptr;
}

// For example, the rotation stream (component 2) applied to a rotation value {10, 20, 30} gives
// {30}, while the position stream gives its value back whole.
Values stream_part(const StreamInfo& info, const Values& value) {
  if (info.component < 0) return value;
  return {value.at(static_cast<std::size_t>(info.component))};
}

const char* property_name(Property property) { return kPropertyNames[static_cast<int>(property)]; }

}  // namespace fxhost
