#pragma once
// The DRAWBOT suites: drawing over the host's windows during an event. The
// Draw suite turns the event's drawing reference into a supplier, which makes
// pens, paths and images, and a surface, which strokes, paints and draws them.
// Every suite is asked for without a version; we chose version 1 for each,
// the suite names, and which suite holds each call: the supplier makes and
// frees objects, the path suite builds paths, the surface draws.
#include "sdk/pf_basic.h"

constexpr const char* kDRAWBOTDrawSuite = "DRAWBOT Draw Suite";
constexpr std::int32_t kDRAWBOTDrawSuiteVersion1 = 1;
constexpr const char* kDRAWBOTSupplierSuite = "DRAWBOT Supplier Suite";
constexpr std::int32_t kDRAWBOTSupplierSuiteVersion1 = 1;
constexpr const char* kDRAWBOTSurfaceSuite = "DRAWBOT Surface Suite";
constexpr std::int32_t kDRAWBOTSurfaceSuiteVersion1 = 1;
constexpr const char* kDRAWBOTPathSuite = "DRAWBOT Path Suite";
constexpr std::int32_t kDRAWBOTPathSuiteVersion1 = 1;

using DRAWBOT_DrawRef = struct DRAWBOT_DrawOpaque*;
using DRAWBOT_SupplierRef = struct DRAWBOT_SupplierOpaque*;
using DRAWBOT_SurfaceRef = struct DRAWBOT_SurfaceOpaque*;
// Pens, paths and images are all objects the supplier makes and
// ReleaseObject frees: one handle type releases any of them without a cast.
using DRAWBOT_ObjectRef = struct DRAWBOT_ObjectOpaque*;
using DRAWBOT_PenRef = DRAWBOT_ObjectRef;
using DRAWBOT_PathRef = DRAWBOT_ObjectRef;
using DRAWBOT_ImageRef = DRAWBOT_ObjectRef;

// Channels 0 to 1.
struct DRAWBOT_ColorRGBA {
  float red, green, blue, alpha;
};
struct DRAWBOT_PointF32 {
  float x, y;
};
struct DRAWBOT_RectF32 {
  float left, top, width, height;
};

enum DRAWBOT_PixelLayout : A_long {
  DRAWBOT_PixelLayout_32BGRA_Straight = 6,  // bytes blue, green, red, alpha; straight alpha
};

enum DRAWBOT_AntiAliasPolicy : A_long {
  DRAWBOT_AntiAliasPolicy_None = 0,
};

struct DRAWBOT_DrawSuite1 {
  A_Err (*GetSupplier)(DRAWBOT_DrawRef draw_ref, DRAWBOT_SupplierRef* supplier);
  A_Err (*GetSurface)(DRAWBOT_DrawRef draw_ref, DRAWBOT_SurfaceRef* surface);
};

struct DRAWBOT_SupplierSuite1 {
  A_Err (*NewPen)(DRAWBOT_SupplierRef supplier, const DRAWBOT_ColorRGBA* color, float size,
                  DRAWBOT_PenRef* pen);
  A_Err (*NewPath)(DRAWBOT_SupplierRef supplier, DRAWBOT_PathRef* path);
  // `width` × `height` pixels, rows `row_bytes` apart.
  A_Err (*NewImageFromBuffer)(DRAWBOT_SupplierRef supplier, A_long width, A_long height,
                              A_long row_bytes, DRAWBOT_PixelLayout layout, const void* data,
                              DRAWBOT_ImageRef* image);
  A_Err (*ReleaseObject)(DRAWBOT_ObjectRef object);
};

struct DRAWBOT_PathSuite1 {
  A_Err (*MoveTo)(DRAWBOT_PathRef path, float x, float y);
  A_Err (*LineTo)(DRAWBOT_PathRef path, float x, float y);
  A_Err (*AddRect)(DRAWBOT_PathRef path, const DRAWBOT_RectF32* rect);
};

struct DRAWBOT_SurfaceSuite1 {
  A_Err (*StrokePath)(DRAWBOT_SurfaceRef surface, DRAWBOT_PenRef pen, DRAWBOT_PathRef path);
  A_Err (*PaintRect)(DRAWBOT_SurfaceRef surface, const DRAWBOT_ColorRGBA* color,
                     const DRAWBOT_RectF32* rect);
  A_Err (*DrawImage)(DRAWBOT_SurfaceRef surface, DRAWBOT_ImageRef image,
                     const DRAWBOT_PointF32* origin, float alpha);
  A_Err (*SetAntiAliasPolicy)(DRAWBOT_SurfaceRef surface, DRAWBOT_AntiAliasPolicy policy);
};
