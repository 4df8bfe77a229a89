#include "host/scene/png_chunks.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fxhost {

namespace {
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The longest chunk the format allows.
constexpr std::uint32_t kLongestChunk = 0x7fffffff;

std::uint32_t big_endian(const unsigned char* b) {
  return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_chunk_type(const unsigned char* type) {
  return is_letter(type[0]) && is_letter(type[1]) && is_letter(type[2]) && is_letter(type[3]);
}

// A chunk type as text, its bytes shown only when they are letters.
std::string type_text(const unsigned char* type) {
  std::string text;
  for (int i = 0; i < 4; ++i) text += is_letter(type[i]) ? char(type[i]) : '?';
  return text;
}

// The file read forward through a window, so that the heads of many small
// chunks cost one read between them, and a large chunk is stepped over.
class Window {
 public:
  Window(int fd, std::uint64_t& bytes_read) : fd_(fd), bytes_read_(bytes_read), bytes_(1 << 16) {}

  // The `count` bytes at `at` (at most the window's size), or null where
  // the file holds fewer.
  const unsigned char* at(std::uint64_t at, std::size_t count) {
    if (at < start_ || at + count > start_ + held_) {
      start_ = at;
      held_ = 0;
      while (held_ < bytes_.size()) {
        const ssize_t n =
            ::pread(fd_, bytes_.data() + held_, bytes_.size() - held_, off_t(start_ + held_));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        held_ += std::size_t(n);
      }
      bytes_read_ += held_;
      if (count > held_) return nullptr;
    }
    return bytes_.data() + (at - start_);
  }

 private:
  int fd_;
  std::uint64_t& bytes_read_;
  std::vector<unsigned char> bytes_;
  std::uint64_t start_ = 0;
  std::size_t held_ = 0;
};

// A Deflate code that copies takes at least two bits (a length and a
// distance) for at most 258 bytes, and a literal a bit for one: a byte of
// a stream inflates to at most 4 x 258 bytes.
constexpr std::uint64_t kMostInflatedFromAByte = 1032;

struct PngHeader {
  std::uint32_t width = 0, height = 0;
  unsigned pixel_bits = 0;  // the bits of a pixel as stored, before a palette
  bool interlaced = false;
};

// libpng's errors end the read (a jump back to read_png_header); its
// warnings are dropped.
[[noreturn]] void png_stop(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void png_ignore(png_structp, png_const_charp) {}

// The header of the PNG open as `file`, as libpng reads it; false where it
// reads none. Nothing here has a destructor for the jump to skip.
bool read_png_header(std::FILE* file, PngHeader& header) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_stop, png_ignore);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  header.width = png_get_image_width(png, info);
  header.height = png_get_image_height(png, info);
  header.pixel_bits = unsigned(png_get_bit_depth(png, info)) * png_get_channels(png, info);
  header.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The bytes a PNG's pixels take inflated: each row of each pass in whole
// bytes, with the byte that names its filter.
std::uint64_t inflated_size(const PngHeader& header) {
  const auto rows_of = [&](std::uint64_t columns, std::uint64_t rows) -> std::uint64_t {
    return columns == 0 ? 0 : rows * (1 + (columns * header.pixel_bits + 7) / 8);
  };
  if (!header.interlaced) return rows_of(header.width, header.height);
  std::uint64_t size = 0;
  for (int pass = 0; pass < 7; ++pass)
    size += rows_of(PNG_PASS_COLS(header.width, pass), PNG_PASS_ROWS(header.height, pass));
  return size;
}
}  // namespace

PngChunkWalk walk_png_chunks(const std::string& path) {
  PngChunkWalk walk;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return walk;
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close_file{fd};
  struct stat status;
  if (::fstat(fd, &status) != 0) return walk;
  const std::uint64_t size = std::uint64_t(status.st_size);
  Window file(fd, walk.bytes_read);
  const unsigned char* head = file.at(0, sizeof kSignature);
  if (!head || std::memcmp(head, kSignature, sizeof kSignature) != 0) return walk;
  std::uint64_t at = sizeof kSignature;
  std::string last = "signature";
  for (;;) {
    const unsigned char* chunk = file.at(at, 8);  // length, type
    if (!chunk) {
      walk.problem =
          "the PNG file ends after " + std::to_string(at) + " bytes, before its IEND chunk";
      return walk;
    }
    const std::uint32_t length = big_endian(chunk);
    if (!is_chunk_type(chunk + 4) || length > kLongestChunk) {
      walk.problem =
          "the PNG file holds no chunk at byte " + std::to_string(at) + ", after its " + last;
      return walk;
    }
    const std::uint64_t end = at + 8 + std::uint64_t(length) + 4;  // data, then its CRC
    if (end > size) {
      walk.problem = "the PNG file ends inside its " + type_text(chunk + 4) + " chunk, after " +
                     std::to_string(size) + " bytes";
      return walk;
    }
    if (std::memcmp(chunk + 4, "IEND", 4) == 0) return walk;
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0) walk.image_data_bytes += length;
    last = type_text(chunk + 4) + " chunk";
    at = end;
  }
}

std::string png_data_problem(const std::string& path, std::uint64_t image_data_bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return {};
  PngHeader header;
  const bool read = read_png_header(file, header);
  std::fclose(file);
  if (!read) return {};
  const std::uint64_t needed = inflated_size(header);
  const std::uint64_t most = image_data_bytes * kMostInflatedFromAByte;
  if (most >= needed) return {};
  return "its IDAT chunks hold " + std::to_string(image_data_bytes) + " bytes, which inflate to " +
         std::to_string(most) + " at the most, not the " + std::to_string(needed) + " its " +
         std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels take";
}

}  // namespace fxhost
