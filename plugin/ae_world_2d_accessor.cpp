/*
 * Makes a blurred copy of an effect layer in a new host world. make_blurred_layer_accessor picks
 * the new world's type from the layer's depth and creates the world. It wraps the world at once in
 * a shared view whose deleter disposes it, fills the view through describe, copies the layer in
 * with the transform suite and blurs the copy in place. AEWorldDeleter deletes the view, then
 * acquires the world suite itself to dispose the world.
 */
#include "plugin/ae_world_2d_accessor.h"

#include "plugin/ae_pixel_data_2d_accessor.h"
#include "plugin/suite_handler.h"
#include "sdk/aegp_world_suite.h"
#include "sdk/pf_world_transform_suite.h"

namespace tolvek {
namespace {

// By bit-depth index.
constexpr AEGP_WorldType kWorldTypes[] = {AEGP_WorldType_8, AEGP_WorldType_16, AEGP_WorldType_32};

// Picks the typed base-address call for the world's type. Any other type gives a null 8-bit
// pointer, whose variant index is 0.
PixelPointer base_address(const ScopedSuite<AEGP_WorldSuite2>& worlds, AEGP_WorldH world,
                          AEGP_WorldType type) {
  switch (type) {
    case AEGP_WorldType_8: {
      PF_Pixel8* base = nullptr;
      throw_on_host_error(worlds->AEGP_GetBaseAddr8(world, &base));
      return reinterpret_cast<unsigned char*>(base);
    }
    case AEGP_WorldType_16: {
      PF_Pixel16* base = nullptr;
      throw_on_host_error(worlds->AEGP_GetBaseAddr16(world, &base));
      return reinterpret_cast<unsigned short*>(base);
    }
    case AEGP_WorldType_32: {
      PF_PixelFloat* base = nullptr;
      throw_on_host_error(worlds->AEGP_GetBaseAddr32(world, &base));
      return reinterpret_cast<float*>(base);
    }
    default:
      return static_cast<unsigned char*>(nullptr);
  }
}

// Reads type, base address, size and row bytes through its own version-2 suite, separate from the
// caller's version-3 one.
AeWorld2dAccessor describe(const PF_InData* in_data, AEGP_WorldH world) {
  const ScopedSuite<AEGP_WorldSuite2> worlds(in_data, kAEGPWorldSuite, kAEGPWorldSuiteVersion2);
  AEGP_WorldType type = AEGP_WorldType_NONE;
  throw_on_host_error(worlds->AEGP_GetType(world, &type));
  const PixelPointer data = base_address(worlds, world, type);
  A_long width = 0, height = 0;
  throw_on_host_error(worlds->AEGP_GetSize(world, &width, &height));
  A_u_long row_bytes = 0;
  throw_on_host_error(worlds->AEGP_GetRowBytes(world, &row_bytes));
  return AeWorld2dAccessor(data, width, height, row_bytes);
}

// A zero denominator counts as 1. With a downsample of 1/2, a blur amount of 10 becomes a radius
// of 5.
double factor(PF_RationalScale scale) {
  return scale.den != 0 ? static_cast<double>(scale.num) / scale.den : 1.0;
}

}  // namespace

void AEWorldDeleter::operator()(AeWorld2dAccessor* view) const noexcept {
  delete view;
  // The view is deleted whatever happens. Without a broker or the suite, the function returns
  // without calling AEGP_Dispose, since a noexcept deleter cannot throw.
  const void* suite = nullptr;
  if (!broker_ ||
      broker_->AcquireSuite(kAEGPWorldSuite, kAEGPWorldSuiteVersion3, &suite) != kSPNoError ||
      !suite)
    return;
  static_cast<const AEGP_WorldSuite3*>(suite)->AEGP_Dispose(world_);
  broker_->ReleaseSuite(kAEGPWorldSuite, kAEGPWorldSuiteVersion3);
}

std::shared_ptr<AeWorld2dAccessor> make_blurred_layer_accessor(std::int32_t plugin_id,
                                                               const PF_InData* in_data,
                                                               PF_EffectWorld* layer,
                                                               double blur_amount) {
  // The pixel variant's index (0, 1 or 2) selects the entry in kWorldTypes, so the new world has
  // the layer's depth.
  const int depth = get_pixel_depth_kind(AePixelData2dAccessor(in_data, layer).get_data());
  const ScopedSuite<AEGP_WorldSuite3> worlds(in_data, kAEGPWorldSuite, kAEGPWorldSuiteVersion3);
  AEGP_WorldH world = nullptr;
  throw_on_host_error(
      worlds->AEGP_New(plugin_id, kWorldTypes[depth], layer->width, layer->height, &world));
  // From here on every way out disposes the new world with the view.
  std::shared_ptr<AeWorld2dAccessor> view(new AeWorld2dAccessor,
                                          AEWorldDeleter(in_data->pica_basicP, world));
  *view = describe(in_data, world);

  // The new world is described as a PF_EffectWorld so that copy_hq can write the layer into it.
  PF_EffectWorld copy{};
  throw_on_host_error(worlds->AEGP_FillOutPFEffectWorld(world, &copy));
  const ScopedSuite<PF_WorldTransformSuite1> transform(in_data, kPFWorldTransformSuite,
                                                       kPFWorldTransformSuiteVersion1);
  throw_on_host_error(transform->copy_hq(in_data->effect_ref, layer, &copy, nullptr, nullptr));
  // Only the horizontal downsample scales the radius. The blur runs on the premultiplied copy in
  // the new world.
  throw_on_host_error(worlds->AEGP_FastBlur(factor(in_data->downsample_x) * blur_amount,
                                            PF_MF_Alpha_PREMUL, PF_Quality_HI, world));
  return view;
}

}  // namespace tolvek
