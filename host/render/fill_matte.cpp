/*
 * Serves the fill matte suite's three functions, one per pixel depth, all through one template
 * that finds the calling host by the effect reference. Each checks the host's fault injector
 * first. It then refuses and logs a missing colour or world, a world of another pixel format, or a
 * world without the writeable flag. Only after that does it fill a clipped rectangle row by row.
 */
#include "host/render/fill_matte.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/host_services.h"

namespace fxhost {

namespace {
template <typename Pixel>
PF_Err fill(PF_ProgPtr effect_ref, const Pixel* color, const PF_Rect* rect, PF_EffectWorld* world,
            PF_PixelFormat format, const char* name) {
  HostServices* host = HostServices::from_effect_ref(effect_ref);
  // With no host behind the reference there is no rule log to write to, so the call only fails.
  if (!host) return PF_Err_BAD_CALLBACK_PARAM;
  if (auto code = host->faults().take(name)) return *code;
  const std::string call = std::string("PF Fill Matte Suite ") + name;
  if (!color || !world || !world->data) {
    host->log().violation(call + " was given no colour or no world");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  if (world->pixel_format != format) {
    host->log().violation(call + " was given a world of another depth");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  if (!(world->world_flags & PF_WorldFlag_WRITEABLE)) {
    host->log().violation(call + " was given a world the effect may only read");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // The fill covers the whole world unless rect narrows it, and rect is clipped to the world. For
  // a 100 x 50 world, rect (-10, 5, 40, 80) fills columns 0 to 39 of rows 5 to 49.
  PF_Rect area{0, 0, world->width, world->height};
  if (rect) {
    area.left = std::max(area.left, rect->left);
    area.top = std::max(area.top, rect->top);
    area.right = std::min(area.right, rect->right);
    area.bottom = std::min(area.bottom, rect->bottom);
  }
  for (A_long y = area.top; y < area.bottom && area.left < area.right; ++y) {
    auto* row = reinterpret_cast<Pixel*>(static_cast<char*>(world->data) +
                                         std::size_t(y) * std::size_t(world->rowbytes));
    std::fill(row + area.left, row + area.right, *color);
  }
  return PF_Err_NONE;
}

PF_Err fill8(PF_ProgPtr ref, const PF_Pixel8* c, const PF_Rect* r, PF_EffectWorld* w) {
  return fill(ref, c, r, w, PF_PixelFormat_ARGB32, "fill");
}
PF_Err fill16(PF_ProgPtr ref, const PF_Pixel16* c, const PF_Rect* r, PF_EffectWorld* w) {
  return fill(ref, c, r, w, PF_PixelFormat_ARGB64, "fill16");
}
PF_Err fill_float(PF_ProgPtr ref, const PF_PixelFloat* c, const PF_Rect* r, PF_EffectWorld* w) {
  return fill(ref, c, r, w, PF_PixelFormat_ARGB128, "fill_float");
}
}  // namespace

FillMatte::FillMatte(HostServices& host) : suite_{fill8, fill16, fill_float} {
  host.suites().serve(kPFFillMatteSuite, kPFFillMatteSuiteVersion2, &suite_);
}

}  // namespace fxhost
