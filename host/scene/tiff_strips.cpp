#include "host/scene/tiff_strips.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace fxhost {

namespace {

// Deflate has two compression codes: 8, the code TIFF gives it, and 32946,
// which writers used before it had one.
constexpr std::uint16_t kDeflate = 8, kEarlyDeflate = 32946;

// The file as libtiff reads it, counting what is read.
struct Source {
  int fd = -1;
  std::uint64_t size = 0;
  std::uint64_t at = 0;
  std::uint64_t bytes_read = 0;

  // Up to `count` bytes at `from`; how many there were.
  std::uint64_t read_at(std::uint64_t from, void* into, std::uint64_t count) {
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
};

tmsize_t source_read(thandle_t handle, void* into, tmsize_t count) {
  Source& source = *static_cast<Source*>(handle);
  if (count < 0) return -1;
  const std::uint64_t n = source.read_at(source.at, into, std::uint64_t(count));
  source.at += n;
  return tmsize_t(n);
}

tmsize_t source_write(thandle_t, void*, tmsize_t) { return -1; }

toff_t source_seek(thandle_t handle, toff_t offset, int whence) {
  Source& source = *static_cast<Source*>(handle);
  const std::uint64_t base = whence == SEEK_CUR ? source.at : whence == SEEK_END ? source.size : 0;
  source.at = base + offset;
  return source.at;
}

int source_close(thandle_t) { return 0; }

toff_t source_size(thandle_t handle) { return static_cast<Source*>(handle)->size; }

// The file is read, never mapped: a file cut short while mapped would end
// the process with SIGBUS.
int source_map(thandle_t, void**, toff_t*) { return 0; }
void source_unmap(thandle_t, void*, toff_t) {}

// libtiff's first error of the file, kept instead of printed.
int keep_error(TIFF*, void* user_data, const char*, const char* format, va_list args) {
  auto& kept = *static_cast<std::string*>(user_data);
  if (kept.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    kept = text;
  }
  return 1;
}

int ignore_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct CloseTiff {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct FreeOptions {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Each strip's decoded size and the size a strip may hold instead: the
// last strip of a plane may be written as long as the others, as libtiff
// takes it.
struct StripSize {
  std::uint64_t size, full;
};

StripSize strip_size(TIFF* tiff, std::uint32_t strip) {
  if (TIFFIsTiled(tiff)) {
    const std::uint64_t size = TIFFTileSize64(tiff);
    return {size, size};
  }
  std::uint32_t length = 0, rows = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
  rows = std::min(rows, length);
  if (rows == 0) return {0, 0};
  // Separate planes follow one another, each of as many strips: a strip's
  // rows are counted from the start of its plane.
  const std::uint32_t per_plane = length / rows + (length % rows != 0);
  const std::uint32_t first_row = strip % per_plane * rows;
  return {TIFFVStripSize64(tiff, std::min(rows, length - first_row)), TIFFVStripSize64(tiff, rows)};
}

// No Deflate writer makes a stream much longer than its data (a stored
// block costs 5 bytes in 65535), and libtiff reads no more of a strip than
// this either; past it a stream is junk, however long the strip claims to be.
std::uint64_t most_input(std::uint64_t most_output) { return most_output * 10 + 4096; }

// Empty when the Deflate stream at `at`, of at most `count` bytes, ends
// within them, its checksum right, having made `size.size` or `size.full`
// bytes.
std::string inflate_problem(Source& source, std::uint64_t at, std::uint64_t count, StripSize size,
                            std::uint64_t& inflated) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return "zlib cannot start";
  const std::uint64_t most = std::max(size.size, size.full);
  count = std::min(count, most_input(most));
  std::vector<unsigned char> in(std::min<std::uint64_t>(count, 1 << 16)), out(1 << 16);
  std::uint64_t made = 0;
  int status = Z_OK;
  while (status == Z_OK && made <= most) {
    if (stream.avail_in == 0) {
      if (count == 0) break;
      const std::uint64_t piece = std::min<std::uint64_t>(count, in.size());
      if (source.read_at(at, in.data(), piece) != piece) break;
      at += piece;
      count -= piece;
      stream.next_in = in.data();
      stream.avail_in = uInt(piece);
    }
    // Never more than one byte past what the rows take.
    const std::uint64_t room = std::min<std::uint64_t>(out.size(), most + 1 - made);
    stream.next_out = out.data();
    stream.avail_out = uInt(room);
    status = inflate(&stream, Z_NO_FLUSH);
    made += room - stream.avail_out;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) status = Z_OK;  // wants more input
  }
  const std::string reason = stream.msg ? stream.msg : "";
  inflateEnd(&stream);
  inflated += made;
  if (made > most)
    return "inflates to more than the " + std::to_string(most) + " bytes its rows take";
  if (status != Z_STREAM_END)
    return status == Z_OK ? "its data stop before its end"
                          : "does not inflate: " + (reason.empty() ? "zlib error" : reason);
  if (made != size.size && made != size.full)
    return "inflates to " + std::to_string(made) + " bytes, not the " + std::to_string(size.size) +
           " its rows take";
  return {};
}

}  // namespace

TiffStripCheck check_tiff_strips(const std::string& path) {
  TiffStripCheck check;
  Source source;
  source.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (source.fd < 0) return check;
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close_file{source.fd};
  struct stat status;
  if (::fstat(source.fd, &status) != 0) return check;
  source.size = std::uint64_t(status.st_size);

  std::string error;
  std::unique_ptr<TIFFOpenOptions, FreeOptions> options(TIFFOpenOptionsAlloc());
  if (!options) return check;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_error, &error);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignore_warning, nullptr);
  const std::unique_ptr<TIFF, CloseTiff> tiff(
      TIFFClientOpenExt(path.c_str(), "rm", &source, source_read, source_write, source_seek,
                        source_close, source_size, source_map, source_unmap, options.get()));
  const auto done = [&](std::string problem) {
    check.problem = std::move(problem);
    check.bytes_read = source.bytes_read;
    return check;
  };
  if (!tiff) return done({});

  const bool tiled = TIFFIsTiled(tiff.get());
  const std::uint32_t strips =
      tiled ? TIFFNumberOfTiles(tiff.get()) : TIFFNumberOfStrips(tiff.get());
  const std::string kind = tiled ? "tile" : "strip";
  const auto name = [&](std::uint32_t s) {
    return kind + " " + std::to_string(std::uint64_t(s) + 1) + " of " + std::to_string(strips);
  };
  const std::string file_size = std::to_string(source.size) + " bytes";
  std::vector<std::uint64_t> offsets(strips), counts(strips);
  for (std::uint32_t s = 0; s < strips; ++s) {
    int failed = 0;
    offsets[s] = TIFFGetStrileOffsetWithErr(tiff.get(), s, &failed);
    if (!failed) counts[s] = TIFFGetStrileByteCountWithErr(tiff.get(), s, &failed);
    if (failed) return done("libtiff cannot find " + name(s) + ": " + error);
    if (counts[s] == 0) return done("it holds no bytes of " + name(s));
    if (offsets[s] >= source.size)
      return done("it ends before " + name(s) + ", after " + file_size);
    if (counts[s] > source.size - offsets[s])
      return done("it ends inside " + name(s) + ", after " + file_size);
  }
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
  if (compression != kDeflate && compression != kEarlyDeflate)
    return done({});
  for (std::uint32_t s = 0; s < strips; ++s) {
    const std::string problem = inflate_problem(source, offsets[s], counts[s],
                                                strip_size(tiff.get(), s), check.bytes_inflated);
    if (!problem.empty()) return done(name(s) + " " + problem);
  }
  return done({});
}

}  // namespace fxhost
