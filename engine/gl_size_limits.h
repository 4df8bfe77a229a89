#pragma once
// How large the driver lets a frame's GL objects be, asked before anything
// of a frame is allocated: the sizes it states (largest texture and render
// buffer side, most samples), whether it would hold one object of a given
// format and size (proxy queries, which allocate nothing), and, since
// llvmpipe states no memory limit and keeps every object in the machine's
// memory, a budget for all of a frame's objects together: half the
// machine's memory, or half the process's address-space limit when that is
// lower.

#include <cstdint>

namespace tolvek {

struct GlSizeLimits {
  int max_texture_size = 0;
  int max_renderbuffer_size = 0;
  int max_samples = 0;
  std::uint64_t memory_budget = 0;
};

// Of the current context.
GlSizeLimits query_gl_size_limits();

// Half the physical memory, or of the address-space limit when lower.
std::uint64_t machine_memory_budget();

// Whether the driver would hold one object of that internal format and
// size; nothing is allocated to find out.
class IGlObjectProbe {
 public:
  virtual ~IGlObjectProbe() = default;
  // A 2D texture (or rectangle texture, or single-sample render buffer).
  virtual bool holds_texture(unsigned int internal_format, int width, int height) const = 0;
  // A multisample colour or depth buffer.
  virtual bool holds_multisample(unsigned int internal_format, int samples, int width,
                                 int height) const = 0;
};

// Asks the current context through its proxy targets.
class GlProxyProbe final : public IGlObjectProbe {
 public:
  bool holds_texture(unsigned int internal_format, int width, int height) const override;
  bool holds_multisample(unsigned int internal_format, int samples, int width,
                         int height) const override;
};

}  // namespace tolvek
