/*
 * Serves an effect the depth lookups and the AEGP world suites from memory the test owns, and
 * records what the effect does with them. TestWorld pairs a byte buffer with a PF_EffectWorld that
 * describes it. WorldStandIn copies the host's in-data and utility callbacks and overrides the
 * depth lookups. It creates each AEGP world as a heap Made record, pairing a world type with a
 * TestWorld, and uses the record's address as the handle. The callbacks reach the live instance
 * only through the static current_. Afterwards, tests read made(), disposed(), blurs() and
 * blurred().
 */
#pragma once
// Stand-ins for the host's pixel services, until the simulated host serves
// them: the utility callbacks that tell a world's depth, and the AEGP World
// suite (versions 2 and 3) with the PF World Transform copy. Worlds the
// effect makes are plain buffers; the fast blur is only noted. The suites'
// callbacks are plain functions, so one stand-in lives at a time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "host/host_services.h"
#include "sdk/aegp_world_suite.h"
#include "sdk/pf_world_transform_suite.h"

// A host world of `width` x `height` four-channel pixels of the depth the
// format says, owning its pixels.
class TestWorld {
 public:
  // The buffer holds width × height pixels of four channels, each channel(format) bytes. A 3 × 2
  // ARGB64 world takes 3·2·2·4 = 48 bytes with rowbytes 24. An empty buffer, from a zero width or
  // height, leaves data null. The bytes are seeded with i·7 truncated to a byte, so neighbouring
  // bytes differ.
  TestWorld(A_long width, A_long height, PF_PixelFormat format)
      : bytes_(width * height * channel(format) * 4) {
    world_.width = width;
    world_.height = height;
    world_.rowbytes = width * channel(format) * 4;
    world_.pixel_format = format;
    world_.data = bytes_.empty() ? nullptr : bytes_.data();
    for (std::size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<std::uint8_t>(i * 7);
  }
  PF_EffectWorld* get() { return &world_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // Bytes per channel: 2 for ARGB64, 4 for ARGB128, and 1 for ARGB32 or any other format.
  static std::size_t channel(PF_PixelFormat format) {
    return format == PF_PixelFormat_ARGB64 ? 2 : format == PF_PixelFormat_ARGB128 ? 4 : 1;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  PF_EffectWorld world_{};
};

// One record per AEGP_FastBlur call, in the order the calls came.
struct BlurCall {
  double radius;
  PF_ModeFlags mode;
  PF_Quality quality;
};

class WorldStandIn {
 public:
  // in_data_ is a copy of the host's in-data. Pointing its utils at utils_ changes only this copy;
  // the host's own record keeps its callbacks.
  explicit WorldStandIn(fxhost::HostServices& host) : in_data_(host.in_data()) {
    EXPECT_EQ(current_, nullptr) << "one stand-in at a time";
    current_ = this;
    utils_ = *in_data_.utils;
    // Returns the base address only when the world's format matches the depth asked for, and null
    // otherwise. Both cases report no error.
    utils_.get_pixel_data8 = [](PF_EffectWorld* w, void*, PF_Pixel8** p) {
      *p = w->pixel_format == PF_PixelFormat_ARGB32 ? static_cast<PF_Pixel8*>(w->data) : nullptr;
      return PF_Err{PF_Err_NONE};
    };
    utils_.get_pixel_data16 = [](PF_EffectWorld* w, void*, PF_Pixel16** p) {
      *p = w->pixel_format == PF_PixelFormat_ARGB64 ? static_cast<PF_Pixel16*>(w->data) : nullptr;
      return PF_Err{PF_Err_NONE};
    };
    in_data_.utils = &utils_;

    // World type 16 maps to ARGB64 and type 32 to ARGB128; any other type gets ARGB32. The handle
    // is the new record's address.
    v3_.AEGP_New = [](AEGP_PluginID, AEGP_WorldType type, A_long w, A_long h, AEGP_WorldH* out) {
      const PF_PixelFormat format = type == AEGP_WorldType_16   ? PF_PixelFormat_ARGB64
                                    : type == AEGP_WorldType_32 ? PF_PixelFormat_ARGB128
                                                                : PF_PixelFormat_ARGB32;
      current_->made_.push_back(new Made{type, TestWorld(w, h, format)});
      *out = reinterpret_cast<AEGP_WorldH>(current_->made_.back());
      return A_Err{0};
    };
    // The record is deleted, but its pointer stays in made_, so made() counts every world ever
    // created and disposed() counts the calls. A handle must not be used after it is disposed.
    v3_.AEGP_Dispose = [](AEGP_WorldH world) {
      ++current_->disposed_;
      delete made(world);
      return A_Err{0};
    };
    v3_.AEGP_GetType = [](AEGP_WorldH world, AEGP_WorldType* type) {
      *type = made(world)->type;
      return A_Err{0};
    };
    v3_.AEGP_GetSize = [](AEGP_WorldH world, A_long* w, A_long* h) {
      *w = made(world)->world.get()->width;
      *h = made(world)->world.get()->height;
      return A_Err{0};
    };
    v3_.AEGP_GetRowBytes = [](AEGP_WorldH world, A_u_long* row_bytes) {
      *row_bytes = static_cast<A_u_long>(made(world)->world.get()->rowbytes);
      return A_Err{0};
    };
    // As with the utility lookups, a base address is given only for the matching type, and null
    // otherwise.
    v3_.AEGP_GetBaseAddr8 = [](AEGP_WorldH world, PF_Pixel8** base) {
      *base =
          made(world)->type == AEGP_WorldType_8 ? static_cast<PF_Pixel8*>(data(world)) : nullptr;
      return A_Err{0};
    };
    v3_.AEGP_GetBaseAddr16 = [](AEGP_WorldH world, PF_Pixel16** base) {
      *base =
          made(world)->type == AEGP_WorldType_16 ? static_cast<PF_Pixel16*>(data(world)) : nullptr;
      return A_Err{0};
    };
    v3_.AEGP_GetBaseAddr32 = [](AEGP_WorldH world, PF_PixelFloat** base) {
      *base = made(world)->type == AEGP_WorldType_32 ? static_cast<PF_PixelFloat*>(data(world))
                                                     : nullptr;
      return A_Err{0};
    };
    // Copies the descriptor. Its data points into the record's buffer and is valid only until
    // AEGP_Dispose.
    v3_.AEGP_FillOutPFEffectWorld = [](AEGP_WorldH world, PF_EffectWorld* out) {
      *out = *made(world)->world.get();
      return A_Err{0};
    };
    // Leaves the pixels as they are. It records the arguments, snapshots the world's bytes into
    // blurred_, and returns blur_error.
    v3_.AEGP_FastBlur = [](double radius, PF_ModeFlags mode, PF_Quality quality,
                           AEGP_WorldH world) {
      current_->blurs_.push_back({radius, mode, quality});
      current_->blurred_ = made(world)->world.bytes();
      return current_->blur_error;
    };
    // Version 2 reuses version 3's functions in the order listed; AEGP_New is not among them.
    v2_ = {v3_.AEGP_Dispose,       v3_.AEGP_GetType,
           v3_.AEGP_GetSize,       v3_.AEGP_GetRowBytes,
           v3_.AEGP_GetBaseAddr8,  v3_.AEGP_GetBaseAddr16,
           v3_.AEGP_GetBaseAddr32, v3_.AEGP_FillOutPFEffectWorld,
           v3_.AEGP_FastBlur};
    // Only copy_hq is set. It copies rowbytes × height bytes of src in one block and ignores both
    // rects, so the test checks that the two row widths match.
    transform_.copy_hq = [](PF_ProgPtr, PF_EffectWorld* src, PF_EffectWorld* dst, const PF_Rect*,
                            const PF_Rect*) {
      EXPECT_EQ(src->rowbytes, dst->rowbytes);
      std::memcpy(dst->data, src->data, static_cast<std::size_t>(src->rowbytes * src->height));
      return PF_Err{PF_Err_NONE};
    };
    // Both suite versions are served under the one suite name, each from its own table.
    host.suites().serve(kAEGPWorldSuite, kAEGPWorldSuiteVersion2, &v2_);
    host.suites().serve(kAEGPWorldSuite, kAEGPWorldSuiteVersion3, &v3_);
    host.suites().serve(kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1, &transform_);
  }
  ~WorldStandIn() { current_ = nullptr; }
  WorldStandIn(const WorldStandIn&) = delete;
  WorldStandIn& operator=(const WorldStandIn&) = delete;

  // The in-data of the host with the pixel callbacks added.
  PF_InData* in_data() { return &in_data_; }
  // The host's utility callbacks with the pixel callbacks added.
  PF_UtilCallbacks* utils() { return &utils_; }
  int made() const { return static_cast<int>(made_.size()); }
  int disposed() const { return disposed_; }
  const std::vector<BlurCall>& blurs() const { return blurs_; }
  // The blurred world's pixels as the blur found them.
  const std::vector<std::uint8_t>& blurred() const { return blurred_; }

  // Returned by every AEGP_FastBlur call; zero means success.
  A_Err blur_error = 0;

 private:
  struct Made {
    AEGP_WorldType type;
    TestWorld world;
  };
  // The handle is the Made record's own address, so the cast only reverses the one made in
  // AEGP_New.
  static Made* made(AEGP_WorldH world) { return reinterpret_cast<Made*>(world); }
  static void* data(AEGP_WorldH world) { return made(world)->world.get()->data; }

  static inline WorldStandIn* current_ = nullptr;
  PF_InData in_data_;
  PF_UtilCallbacks utils_{};
  AEGP_WorldSuite2 v2_{};
  AEGP_WorldSuite3 v3_{};
  PF_WorldTransformSuite1 transform_{};
  // Every world made; the disposed ones are deleted.
  std::vector<Made*> made_;
  int disposed_ = 0;
  std::vector<BlurCall> blurs_;
  std::vector<std::uint8_t> blurred_;
};
