#pragma once
// Who the deliverable is to the host: its name, version and capability flags.
// Global set-up writes the same version and flags that the resource carries.
#include <cstdint>

#include "plugin/deliverable/build_variant.h"

constexpr const char* kEffectName =
    kBuildVariant == BuildVariant::Kalivrant ? "Tolvek Kalivrant" : "Tolvek Ondrafel Pro";
constexpr const char* kEffectMatchName = kEffectName;
constexpr const char* kEffectCategory = "Tolvek";
// Version 1.0, development stage, build 1.
constexpr std::uint32_t kEffectVersion = 0x00080001;
// Keep resource open, wide time input, custom UI, uses shutter angle, has
// external dependencies, deep colour aware.
constexpr std::uint32_t kGlobalOutFlags = 0x03088003;
// Uses the 3D camera and lights, smart render, float colour, automatic wide
// time input.
constexpr std::uint32_t kGlobalOutFlags2 = 0x00021406;

template <std::size_t N>
constexpr void copy_text(char (&dst)[N], const char* src) {
  std::size_t i = 0;
  for (; i + 1 < N && src[i]; ++i) dst[i] = src[i];
  dst[i] = '\0';
}
