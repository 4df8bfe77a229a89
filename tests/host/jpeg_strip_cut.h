#pragma once
// A TIFF whose one JPEG strip (or tile) stops a few bytes into its scan, as
// a download that stopped leaves one: a file of a few hundred bytes whose
// strip's header claims every row of a large image.
#include <cstddef>
#include <cstdint>
#include <string>

// Writes to `path` a grey 8-bit TIFF of `side` x `side` pixels in one JPEG
// strip, or one tile when `tiled` (`side` then a multiple of 16), made by
// libtiff's JPEG codec (or, `progressive`, by libjpeg in several scans),
// cut `kept` bytes after the header of the strip's first scan. Throws when
// it cannot.
void write_jpeg_strip_cut(const std::string& path, std::uint32_t side, std::size_t kept,
                          bool tiled = false, bool progressive = false);
