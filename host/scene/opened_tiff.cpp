#include "host/scene/opened_tiff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace fxhost {

std::uint64_t TiffSource::read_at(std::uint64_t from, void* into, std::uint64_t count) {
  std::uint64_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pread(fd, static_cast<char*>(into) + done, count - done, off_t(from + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::uint64_t(n);
  }
  bytes_read += done;
  return done;
}

namespace {

tmsize_t source_read(thandle_t handle, void* into, tmsize_t count) {
  TiffSource& source = *static_cast<TiffSource*>(handle);
  if (count < 0) return -1;
  const std::uint64_t n = source.read_at(source.at, into, std::uint64_t(count));
  source.at += n;
  return tmsize_t(n);
}

tmsize_t source_write(thandle_t, void*, tmsize_t) { return -1; }

toff_t source_seek(thandle_t handle, toff_t offset, int whence) {
  TiffSource& source = *static_cast<TiffSource*>(handle);
  const std::uint64_t base = whence == SEEK_CUR ? source.at : whence == SEEK_END ? source.size : 0;
  source.at = base + offset;
  return source.at;
}

int source_close(thandle_t) { return 0; }

toff_t source_size(thandle_t handle) { return static_cast<TiffSource*>(handle)->size; }

int source_map(thandle_t, void**, toff_t*) { return 0; }
void source_unmap(thandle_t, void*, toff_t) {}

// libtiff names the strip it decodes in some of its messages; decoding a
// tile it has no strip, and names strip 4294967295. The caller names the
// tile instead.
constexpr const char* kNoStrip = "Strip 4294967295 ";

// The message as one line of text, without a strip a tile does not have.
std::string message_text(TIFF* tiff, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string message = text;
  if (tiff && TIFFIsTiled(tiff))
    if (const std::size_t at = message.find(kNoStrip); at != std::string::npos)
      message.erase(at, std::strlen(kNoStrip));
  return message;
}

// How the warnings that tell of damage to the strip being decoded begin:
// libjpeg's, which libtiff's JPEG codec passes on, for data that end early
// or that do not decode (a bad Huffman or arithmetic code, a marker where
// data should be, bytes where a marker should be, scans out of order), and
// libtiff's for a JPEG picture smaller than its strip or tile, whose rows
// or columns it lacks. libjpeg's other warnings (a JFIF revision or an
// Adobe transform it does not know) and libtiff's (a tag it does not know,
// a last strip coded at the full height of a strip) leave the pixels whole.
constexpr const char* kDamageWords[] = {
    "Premature end of JPEG file",
    "Corrupt JPEG data",
    "Inconsistent progression sequence",
    "Invalid SOS parameters for sequential JPEG",
    "Application transferred too many scanlines",
    "Improper JPEG strip/tile size",
};

bool tells_of_damage(const std::string& message) {
  for (const char* words : kDamageWords)
    if (message.compare(0, std::strlen(words), words) == 0) return true;
  return false;
}

}  // namespace

int OpenedTiff::keep_error(TIFF* tiff, void* opened, const char*, const char* format,
                           va_list args) {
  std::string& error = static_cast<OpenedTiff*>(opened)->error_;
  if (error.empty()) error = message_text(tiff, format, args);
  return 1;
}

int OpenedTiff::keep_damage(TIFF* tiff, void* opened, const char*, const char* format,
                            va_list args) {
  std::string& damage = static_cast<OpenedTiff*>(opened)->damage_;
  if (!damage.empty()) return 1;
  const std::string message = message_text(tiff, format, args);
  if (tells_of_damage(message)) damage = message;
  return 1;
}

OpenedTiff::OpenedTiff(const std::string& path) {
  source_.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (source_.fd < 0) return;
  struct stat status;
  if (::fstat(source_.fd, &status) != 0) return;
  source_.size = std::uint64_t(status.st_size);
  options_.reset(TIFFOpenOptionsAlloc());
  if (!options_) return;
  TIFFOpenOptionsSetErrorHandlerExtR(options_.get(), keep_error, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options_.get(), keep_damage, this);
  tiff_.reset(TIFFClientOpenExt(path.c_str(), "rm", &source_, source_read, source_write,
                                source_seek, source_close, source_size, source_map, source_unmap,
                                options_.get()));
}

OpenedTiff::~OpenedTiff() {
  tiff_.reset();
  if (source_.fd >= 0) ::close(source_.fd);
}

namespace {

std::atomic<std::uint64_t> decoded_in_the_process{0};

}  // namespace

std::uint64_t tiff_bytes_decoded() { return decoded_in_the_process; }

void OpenedTiff::count_decoded(std::uint64_t bytes) {
  bytes_decoded_ += bytes;
  decoded_in_the_process += bytes;
}

tmsize_t OpenedTiff::decode_strip(std::uint32_t s, void* into, tmsize_t size) {
  TIFF* tiff = tiff_.get();
  const tmsize_t made = TIFFIsTiled(tiff) ? TIFFReadEncodedTile(tiff, s, into, size)
                                          : TIFFReadEncodedStrip(tiff, s, into, size);
  if (made > 0) count_decoded(std::uint64_t(made));
  return made;
}

tmsize_t OpenedTiff::decode_row(void* into, std::uint32_t row, std::uint16_t plane) {
  TIFF* tiff = tiff_.get();
  if (TIFFReadScanline(tiff, into, row, plane) < 0) return -1;
  const tmsize_t made = TIFFScanlineSize(tiff);
  count_decoded(std::uint64_t(made));
  return made;
}

std::string OpenedTiff::decode_failure(const std::string& strip) const {
  if (!damage_.empty()) return strip + " is damaged: " + damage_;
  return "libtiff cannot decode " + strip + ": " + (error_.empty() ? "no reason given" : error_);
}

StripNames strip_names(TIFF* tiff) {
  const bool tiled = TIFFIsTiled(tiff);
  return {tiled ? "tile" : "strip", tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff)};
}

StripRows strip_rows(TIFF* tiff, std::uint32_t strip) {
  std::uint32_t length = 0, rows = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
  rows = std::min(rows, length);
  if (rows == 0) return {0, 0, 0, 0};
  // Separate planes follow one another, each of as many strips: a strip's
  // rows are counted from the start of its plane.
  const std::uint32_t per_plane = length / rows + (length % rows != 0);
  const std::uint32_t first = strip % per_plane * rows;
  return {std::uint16_t(strip / per_plane), first, std::min(rows, length - first), rows};
}

}  // namespace fxhost
