#pragma once
// The streams a layer offers through the Stream suite, each the whole of a
// property or one component of it, and their names in scene files.
#include <cstddef>
#include <string>

#include "host/composition/layer.h"

namespace fxhost {

// The sdk names no aperture stream; the host numbers it between focus
// distance and blur level, where it belongs.
constexpr A_long kLayerStreamAperture = 14;

struct StreamInfo {
  A_long stream;  // AEGP_LayerStream
  const char* name;
  Property property;
  int component;  // -1: the whole property
  std::size_t dimension;
  AEGP_StreamType type;
};

// Nullptr for a stream the host does not know.
const StreamInfo* find_stream(A_long stream);
const StreamInfo* find_stream_named(const std::string& name);
// The value of that stream within a value of its property.
Values stream_part(const StreamInfo& info, const Values& property_value);
// Names of the properties in scene files.
const char* property_name(Property property);

}  // namespace fxhost
