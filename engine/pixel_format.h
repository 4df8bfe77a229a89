#pragma once
// The two small indices that describe pixels everywhere in the engine, and
// the GL formats that belong to them.
//   bit-depth index:      0 = 8-bit unsigned, 1 = 16-bit unsigned, 2 = float
//   channel-layout index: 0 = one channel, 1 = three channels, 2 = four

#include <GL/glew.h>

namespace tolvek {

// Always counts four channels.
int get_bytes_per_pixel(int bit_depth);

// Bytes of one pixel of the given layout, as it lies in host memory.
int get_pixel_size(int bit_depth, int channel_layout);

GLenum get_external_type(int bit_depth);

// Four-channel host pixels are stored alpha first; at 8 bits they travel as
// BGRA, at 16 bits and float as RGBA, and the shader header puts the
// channels back in order.
GLenum get_external_format(int bit_depth, int channel_layout);

GLenum get_texture_internal_format_for_bpc(int bit_depth, int channel_layout);

}  // namespace tolvek
