#pragma once
// A TIFF file opened by libtiff for the host's own reading of it: read, never
// mapped (a file cut short while mapped would end the process with SIGBUS),
// counting the bytes read, with libtiff's errors and its decoders' reports
// of damage kept instead of printed.
#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

namespace fxhost {

// The file as libtiff reads it, counting what is read.
struct TiffSource {
  int fd = -1;
  std::uint64_t size = 0;
  std::uint64_t at = 0;
  std::uint64_t bytes_read = 0;

  // Up to `count` bytes at `from`; how many there were.
  std::uint64_t read_at(std::uint64_t from, void* into, std::uint64_t count);
};

// tiff() is null for a file libtiff does not open.
class OpenedTiff {
 public:
  explicit OpenedTiff(const std::string& path);
  ~OpenedTiff();
  OpenedTiff(const OpenedTiff&) = delete;
  OpenedTiff& operator=(const OpenedTiff&) = delete;

  TIFF* tiff() const { return tiff_.get(); }
  TiffSource& source() { return source_; }
  // libtiff's first error of the file, or "".
  const std::string& error() const { return error_; }
  // The first report of damage that a strip's decoder gave as a warning
  // since forget_damage(), or "": libjpeg goes on past data that end early
  // or do not decode, filling the rest of the strip with grey, and libtiff
  // past a JPEG picture smaller than its strip, and each tells so only in a
  // warning. Other warnings (a tag libtiff does not know, a JFIF revision
  // libjpeg does not know) are no damage and are dropped.
  const std::string& damage() const { return damage_; }
  void forget_damage() { damage_.clear(); }
  // Why libtiff's decoding of `strip` (named as strip_names names it) fell
  // short: the damage its decoder reported, or libtiff's error.
  std::string decode_failure(const std::string& strip) const;

  // The host's decoding of the file, counted here and in
  // tiff_bytes_decoded(): what TIFFReadEncodedStrip (or Tile) makes of strip
  // or tile `s`, at most `size` bytes, or -1; what TIFFReadScanline makes
  // of row `row` of plane `plane` (its bytes, or -1); and the pixels
  // libtiff's RGBA interface made, counted by its caller.
  tmsize_t decode_strip(std::uint32_t s, void* into, tmsize_t size);
  tmsize_t decode_row(void* into, std::uint32_t row, std::uint16_t plane);
  void count_decoded(std::uint64_t bytes);
  // Bytes decoded from the file so far.
  std::uint64_t bytes_decoded() const { return bytes_decoded_; }

 private:
  static int keep_error(TIFF* tiff, void* opened, const char* module, const char* format,
                        va_list args);
  static int keep_damage(TIFF* tiff, void* opened, const char* module, const char* format,
                         va_list args);

  struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
  };
  struct FreeOptions {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
  };

  TiffSource source_;
  std::string error_;
  std::string damage_;
  std::uint64_t bytes_decoded_ = 0;
  std::unique_ptr<TIFFOpenOptions, FreeOptions> options_;
  std::unique_ptr<TIFF, CloseTiff> tiff_;
};

// Bytes libtiff has decoded from strips and tiles for the host in this
// process, through OpenedTiff, however many files and readings of them:
// what tells a strip decoded twice from one decoded once.
std::uint64_t tiff_bytes_decoded();

// "strip 3 of 17" or "tile 3 of 17".
struct StripNames {
  std::string kind;
  std::uint32_t strips;
  std::string operator()(std::uint32_t s) const {
    return kind + " " + std::to_string(std::uint64_t(s) + 1) + " of " + std::to_string(strips);
  }
};

StripNames strip_names(TIFF* tiff);

// The rows a strip holds, `count` of them from row `first` of its plane,
// of the `per_strip` each strip holds but the last of a plane.
struct StripRows {
  std::uint16_t plane;
  std::uint32_t first, count, per_strip;
};

StripRows strip_rows(TIFF* tiff, std::uint32_t strip);

}  // namespace fxhost
