/*
 * Serves the AEGP World suite at versions 2 and 3 and the PF World Transform suite, and owns every
 * world made through them. Plug-ins call plain C functions, so WorldCallbacks is instantiated per
 * host slot and each of its functions finds its HostServices through that slot, while copy finds
 * it through the effect reference. Worlds live in worlds_ under mutex_, keyed by a handle that is
 * the World's own address. Each suite call looks its handle up through find, which logs an unknown
 * handle as a violation, and dispose frees the pixels.
 */
#include "host/worlds/host_worlds.h"

#include <string>

#include "host/aegp/aegp_registry.h"
#include "host/host_services.h"
#include "host/worlds/fast_blur.h"
#include "host/worlds/world_copy.h"
#include "host/worlds/world_pixels.h"

namespace fxhost {

namespace {

// Each suite function asks first whether a test made it fail.
#define FXHOST_WORLD_FAULT(name) \
  if (auto code = host().faults().take(name)) return *code

// Slot is a template argument because a C function pointer carries no context; each slot gets its
// own set of functions.
template <int Slot>
struct WorldCallbacks {
  static HostServices& host() { return HostSlot::of_callback(Slot); }
  static HostWorlds& worlds() { return host().area<HostWorlds>(); }

  static A_Err make(AEGP_PluginID id, AEGP_WorldType type, A_long w, A_long h, AEGP_WorldH* out) {
    FXHOST_WORLD_FAULT("AEGP_New");
    return worlds().make(id, type, w, h, out);
  }
  static A_Err dispose(AEGP_WorldH world) { return worlds().dispose(world); }
  static A_Err get_type(AEGP_WorldH world, AEGP_WorldType* type) {
    // An unknown handle is logged by find and refused.
    if (!type || !worlds().find(world, "AEGP_GetType")) return PF_Err_BAD_CALLBACK_PARAM;
    *type = worlds().type_of(world);
    return A_Err{0};
  }
  static A_Err get_size(AEGP_WorldH world, A_long* width, A_long* height) {
    const PF_EffectWorld* w = worlds().find(world, "AEGP_GetSize");
    if (!w || !width || !height) return PF_Err_BAD_CALLBACK_PARAM;
    *width = w->width;
    *height = w->height;
    return A_Err{0};
  }
  static A_Err get_row_bytes(AEGP_WorldH world, A_u_long* row_bytes) {
    const PF_EffectWorld* w = worlds().find(world, "AEGP_GetRowBytes");
    if (!w || !row_bytes) return PF_Err_BAD_CALLBACK_PARAM;
    *row_bytes = A_u_long(w->rowbytes);
    return A_Err{0};
  }
  template <typename Pixel, AEGP_WorldType Type>
  static A_Err base_address(AEGP_WorldH world, Pixel** base) {
    const PF_EffectWorld* w = worlds().find(world, "AEGP_GetBaseAddr");
    if (!w || !base) return PF_Err_BAD_CALLBACK_PARAM;
    *base = worlds().type_of(world) == Type ? static_cast<Pixel*>(w->data) : nullptr;
    return A_Err{0};
  }
  static A_Err fill_out(AEGP_WorldH world, PF_EffectWorld* out) {
    const PF_EffectWorld* w = worlds().find(world, "AEGP_FillOutPFEffectWorld");
    if (!w || !out) return PF_Err_BAD_CALLBACK_PARAM;
    *out = *w;
    return A_Err{0};
  }
  static A_Err fast_blur(double radius, PF_ModeFlags mode, PF_Quality, AEGP_WorldH world) {
    FXHOST_WORLD_FAULT("AEGP_FastBlur");
    const PF_EffectWorld* w = worlds().find(world, "AEGP_FastBlur");
    if (!w) return PF_Err_BAD_CALLBACK_PARAM;
    // A non-const copy of the description for fast_blur; data still points at the world's pixels,
    // so the blur lands in the world.
    PF_EffectWorld target = *w;
    fxhost::fast_blur(target, radius, mode);
    // Counted only once the blur has run.
    worlds().count_blur();
    return A_Err{0};
  }
};

// The copy carries the effect reference, which names the host.
template <bool HighQuality>
PF_Err copy(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst,
            const PF_Rect* src_rect, const PF_Rect* dst_rect) {
  // Null when the reference names no host, which fails the call before any fault check or log
  // entry.
  HostServices* host = HostServices::from_effect_ref(effect_ref);
  if (!host) return PF_Err_BAD_CALLBACK_PARAM;
  if (auto code = host->faults().take(HighQuality ? "copy_hq" : "copy")) return *code;
  const char* name =
      HighQuality ? "PF World Transform Suite copy_hq" : "PF World Transform Suite copy";
  if (!src || !dst || !src->data || !dst->data) {
    host->log().violation(std::string(name) + " of a world without pixels");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // A rectangle that copy_world rejects is logged and fails the call.
  if (!copy_world(*src, *dst, src_rect, dst_rect, HighQuality)) {
    host->log().violation(std::string(name) + " with a rectangle outside its world");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  return PF_Err_NONE;
}

}  // namespace

HostWorlds::HostWorlds(HostServices& host) : host_(host) {
  // for_slot picks, at run time, the WorldCallbacks instantiation that matches this host's slot.
  for_slot(host.slot(), [this](auto s) {
    using C = WorldCallbacks<decltype(s)::value>;
    v3_.AEGP_New = C::make;
    v3_.AEGP_Dispose = C::dispose;
    v3_.AEGP_GetType = C::get_type;
    v3_.AEGP_GetSize = C::get_size;
    v3_.AEGP_GetRowBytes = C::get_row_bytes;
    v3_.AEGP_GetBaseAddr8 = C::template base_address<PF_Pixel8, AEGP_WorldType_8>;
    v3_.AEGP_GetBaseAddr16 = C::template base_address<PF_Pixel16, AEGP_WorldType_16>;
    v3_.AEGP_GetBaseAddr32 = C::template base_address<PF_PixelFloat, AEGP_WorldType_32>;
    v3_.AEGP_FillOutPFEffectWorld = C::fill_out;
    v3_.AEGP_FastBlur = C::fast_blur;
    return 0;
  });
  // Version 2 holds the same functions without AEGP_New, in its own member order.
  v2_ = {v3_.AEGP_Dispose,       v3_.AEGP_GetType,
         v3_.AEGP_GetSize,       v3_.AEGP_GetRowBytes,
         v3_.AEGP_GetBaseAddr8,  v3_.AEGP_GetBaseAddr16,
         v3_.AEGP_GetBaseAddr32, v3_.AEGP_FillOutPFEffectWorld,
         v3_.AEGP_FastBlur};
  transform_.copy = copy<false>;
  transform_.copy_hq = copy<true>;
  host.suites().serve(kAEGPWorldSuite, kAEGPWorldSuiteVersion2, &v2_);
  host.suites().serve(kAEGPWorldSuite, kAEGPWorldSuiteVersion3, &v3_);
  host.suites().serve(kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1, &transform_);
}

A_Err HostWorlds::make(AEGP_PluginID plugin_id, AEGP_WorldType type, A_long width, A_long height,
                       AEGP_WorldH* out) {
  if (!out) return PF_Err_BAD_CALLBACK_PARAM;
  // Any other type becomes depth 0 and is refused below.
  const int depth = type == AEGP_WorldType_8    ? 8
                    : type == AEGP_WorldType_16 ? 16
                    : type == AEGP_WorldType_32 ? 32
                                                : 0;
  // A zero width or height is allowed.
  if (!depth || width < 0 || height < 0) {
    host_.log().violation("AEGP_New of a world of type " + std::to_string(type) + ", " +
                          std::to_string(width) + " x " + std::to_string(height));
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // A host without AEGP registration takes any id.
  if (AegpRegistry* registry = host_.find_area<AegpRegistry>())
    if (!registry->check(plugin_id, "AEGP_New")) return PF_Err_BAD_CALLBACK_PARAM;
  auto world = std::make_unique<World>();
  world->type = type;
  // Storage is counted in floats, so rowbytes works out as width × 4 × channel_bytes(depth)
  // whenever that product divides by sizeof(float).
  const std::size_t row_floats = std::size_t(width) * 4 * channel_bytes(depth) / sizeof(float);
  // At least one float, so a zero-sized world still gets a non-null data pointer.
  const std::size_t floats = std::max<std::size_t>(1, row_floats * std::size_t(height));
  // Value-initialised to zero; nothrow turns a failed allocation into PF_Err_OUT_OF_MEMORY instead
  // of an exception.
  world->pixels.reset(new (std::nothrow) float[floats]());
  if (!world->pixels) return PF_Err_OUT_OF_MEMORY;
  PF_EffectWorld& d = world->description;
  d.data = world->pixels.get();
  d.width = width;
  d.height = height;
  d.rowbytes = A_long(row_floats * sizeof(float));
  d.extent_hint = {0, 0, width, height};
  d.pix_aspect_ratio = {1, 1};
  // Only 16-bit worlds are flagged deep.
  d.world_flags = PF_WorldFlag_WRITEABLE | (depth == 16 ? PF_WorldFlag_DEEP : 0);
  d.pixel_format = depth == 8    ? PF_PixelFormat_ARGB32
                   : depth == 16 ? PF_PixelFormat_ARGB64
                                 : PF_PixelFormat_ARGB128;
  // Only the insert needs the lock; the World is built privately above.
  std::lock_guard<std::mutex> lock(mutex_);
  *out = reinterpret_cast<AEGP_WorldH>(world.get());
  worlds_.emplace(*out, std::move(world));
  return A_Err{0};
}

A_Err HostWorlds::dispose(AEGP_WorldH world) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Erasing destroys the World and its pixels; a second dispose of the same handle finds nothing
  // and is logged.
  if (worlds_.erase(world) == 0) {
    host_.log().violation("AEGP_Dispose of a world the host did not make or already disposed");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  return A_Err{0};
}

const PF_EffectWorld* HostWorlds::find(AEGP_WorldH world, const char* caller) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = worlds_.find(world);
  if (found == worlds_.end()) {
    host_.log().violation(std::string(caller) + " of a world the host did not make");
    return nullptr;
  }
  // The pointer stays valid after the lock is released, until the world is disposed.
  return &found->second->description;
}

AEGP_WorldType HostWorlds::type_of(AEGP_WorldH world) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = worlds_.find(world);
  // An unknown handle gives AEGP_WorldType_NONE, with no log entry.
  return found == worlds_.end() ? AEGP_WorldType_NONE : found->second->type;
}

std::size_t HostWorlds::live() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts the worlds made and not yet disposed.
  return worlds_.size();
}

}  // namespace fxhost
