#pragma once
// Worlds the effect makes for itself: "AEGP World Suite" versions 2 and 3
// (new, dispose, type, size, row bytes, base addresses, an effect-world
// description, the fast blur) and "PF World Transform Suite" version 1,
// which copies one world into another at any depths and sizes. A world the
// host never made, or one already disposed, is a broken rule.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "sdk/aegp_world_suite.h"
#include "sdk/pf_world_transform_suite.h"

namespace fxhost {

class HostServices;

class HostWorlds {
 public:
  // Serves the suites through the host's broker. Plug-in ids are checked
  // when the host's AEGP registry is installed.
  explicit HostWorlds(HostServices& host);
  HostWorlds(const HostWorlds&) = delete;
  HostWorlds& operator=(const HostWorlds&) = delete;

  A_Err make(AEGP_PluginID plugin_id, AEGP_WorldType type, A_long width, A_long height,
             AEGP_WorldH* world);
  A_Err dispose(AEGP_WorldH world);
  // The description of a world the host made; nullptr (and a broken rule
  // naming `caller`) for any other.
  const PF_EffectWorld* find(AEGP_WorldH world, const char* caller) const;
  AEGP_WorldType type_of(AEGP_WorldH world) const;

  // Worlds made and not yet disposed; blurs run so far.
  std::size_t live() const;
  int blurs() const { return blurs_; }
  void count_blur() { ++blurs_; }

  HostServices& host() { return host_; }

 private:
  struct World {
    AEGP_WorldType type;
    std::unique_ptr<float[]> pixels;  // float keeps every depth aligned
    PF_EffectWorld description{};
  };

  HostServices& host_;
  mutable std::mutex mutex_;
  std::map<AEGP_WorldH, std::unique_ptr<World>> worlds_;
  int blurs_ = 0;
  AEGP_WorldSuite2 v2_{};
  AEGP_WorldSuite3 v3_{};
  PF_WorldTransformSuite1 transform_{};
};

}  // namespace fxhost
