#pragma once
// A 32-bit fingerprint of a layer's pixels, cheap enough to take every time
// a layer may have changed: the 32-bit words of every third row (0, 3, 6,
// ...) are summed row by row, the rows in parallel, and CRC-32/MPEG-2 runs
// over the row sums. Bytes between a row's pixels and the next row do not
// count.
#include <cstddef>
#include <cstdint>

#include "core/array_accessor.h"

namespace tolvek {

// CRC-32/MPEG-2: polynomial 0x04C11DB7, initial value all ones, most
// significant bit first, no final XOR.
std::uint32_t crc32_mpeg2(const unsigned char* bytes, std::size_t size);

// Words and sums are read and hashed in the machine's byte order; a row's
// bytes past its last whole word count as a word padded with zeros.
std::uint32_t layer_fingerprint(const I2dArrayAccessor& layer);

}  // namespace tolvek
