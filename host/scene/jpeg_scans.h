#pragma once
// A JPEG strip's (or tile's) header, read by libjpeg before libtiff decodes
// the strip. libjpeg decodes a JPEG of several scans (progressive, or a
// component a scan) into buffers for the coefficients of its whole picture,
// made before it reads a byte of the first scan's data: a strip cut short
// after its header would cost the buffers of every pixel it claims, 200 MB
// a component for 10000 x 10000 pixels. Huffman coding takes a bit at the
// least for each block of each component (its DC, which every picture
// codes), so a strip whose bytes hold fewer bits than its picture has
// blocks lacks data, and is found damaged before the buffers are made; a
// sound one's buffers (64 coefficients of 2 bytes a block) take at most a
// kilobyte for each of its bytes. Arithmetic coding may code a block in
// less than a bit: its buffers are its picture's, which libtiff has checked
// is no larger than its strip.
#include <cstdint>
#include <string>

#include "host/scene/opened_tiff.h"

namespace fxhost {

// Empty when strip `strip` of the file, JPEG-compressed, is of one scan, or
// its bytes can hold its picture's blocks, or libjpeg does not read its
// header (libtiff's decoding then says why); else why not, naming the strip
// as `name` does.
std::string jpeg_scans_problem(OpenedTiff& file, std::uint32_t strip, const StripNames& name);

}  // namespace fxhost
