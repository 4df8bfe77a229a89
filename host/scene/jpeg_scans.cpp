#include "host/scene/jpeg_scans.h"

// libjpeg's header needs the C library's FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>

namespace fxhost {

namespace {

// libjpeg's errors end its reading of the header: it gives up by a jump
// back to where the reading began.
struct Failure {
  jpeg_error_mgr manager;
  std::jmp_buf back;
};

[[noreturn]] void give_up(j_common_ptr info) {
  std::longjmp(reinterpret_cast<Failure*>(info->err)->back, 1);
}
void say_nothing(j_common_ptr) {}

// The strip's bytes, read from the file a piece at a time as libjpeg asks
// for them: reading a header costs the bytes libjpeg reads of it, and the
// markers it skips are not read at all.
struct StripBytes {
  jpeg_source_mgr manager;
  TiffSource* file;
  std::uint64_t at, end;
  JOCTET piece[4096];
};

void start(j_decompress_ptr) {}
void stop(j_decompress_ptr) {}

boolean fill(j_decompress_ptr info) {
  StripBytes& bytes = *reinterpret_cast<StripBytes*>(info->src);
  const std::uint64_t want = std::min<std::uint64_t>(sizeof bytes.piece, bytes.end - bytes.at);
  std::uint64_t got = want > 0 ? bytes.file->read_at(bytes.at, bytes.piece, want) : 0;
  bytes.at += got;
  if (got == 0) {
    // Where the data stop, an end of image, as libjpeg's own sources give.
    bytes.piece[0] = 0xff;
    bytes.piece[1] = JPEG_EOI;
    got = 2;
  }
  bytes.manager.next_input_byte = bytes.piece;
  bytes.manager.bytes_in_buffer = std::size_t(got);
  return TRUE;
}

void skip(j_decompress_ptr info, long count) {
  StripBytes& bytes = *reinterpret_cast<StripBytes*>(info->src);
  if (count <= 0) return;
  const std::size_t held = bytes.manager.bytes_in_buffer;
  if (std::size_t(count) <= held) {
    bytes.manager.next_input_byte += count;
    bytes.manager.bytes_in_buffer -= std::size_t(count);
    return;
  }
  bytes.manager.bytes_in_buffer = 0;
  bytes.at = std::min(bytes.end, bytes.at + (std::uint64_t(count) - held));
}

// What the header says, as far as the bound needs it.
struct Header {
  bool read = false;
  bool several_scans = false;
  bool arithmetic = false;
  std::uint64_t blocks = 0;  // of every component
};

// libjpeg reads the file's JPEG tables, then the strip's header, into
// `info`, and whether the strip has several scans: false where it finds an
// error. Nothing here has a destructor that the jump back would skip, nor
// a variable of its own that the jump could leave half set.
bool read_into(jpeg_decompress_struct& info, Failure& failure, StripBytes& bytes,
               const void* tables, std::uint32_t tables_size, bool& several_scans) {
  if (setjmp(failure.back) != 0) return false;
  jpeg_create_decompress(&info);
  if (tables_size > 0) {
    jpeg_mem_src(&info, static_cast<const unsigned char*>(tables), tables_size);
    jpeg_read_header(&info, FALSE);
  }
  info.src = &bytes.manager;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  several_scans = jpeg_has_multiple_scans(&info);
  return true;
}

// The strip's header as libjpeg reads it: nothing read where libjpeg
// finds an error.
Header read_header(StripBytes& bytes, const void* tables, std::uint32_t tables_size) {
  jpeg_decompress_struct info{};
  Failure failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = give_up;
  failure.manager.output_message = say_nothing;
  bytes.manager.init_source = start;
  bytes.manager.fill_input_buffer = fill;
  bytes.manager.skip_input_data = skip;
  bytes.manager.resync_to_restart = jpeg_resync_to_restart;
  bytes.manager.term_source = stop;
  Header header;
  header.read = read_into(info, failure, bytes, tables, tables_size, header.several_scans);
  if (header.read) {
    header.arithmetic = info.arith_code != 0;
    for (int c = 0; c < info.num_components; ++c)
      header.blocks +=
          std::uint64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
  }
  jpeg_destroy_decompress(&info);
  return header;
}

}  // namespace

std::string jpeg_scans_problem(OpenedTiff& file, std::uint32_t strip, const StripNames& name) {
  TIFF* tiff = file.tiff();
  std::uint32_t tables_size = 0;
  void* tables = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_JPEGTABLES, &tables_size, &tables) || !tables) tables_size = 0;
  int failed = 0;
  StripBytes bytes{};
  bytes.file = &file.source();
  bytes.at = TIFFGetStrileOffsetWithErr(tiff, strip, &failed);
  const std::uint64_t count = failed ? 0 : TIFFGetStrileByteCountWithErr(tiff, strip, &failed);
  if (failed) return {};
  bytes.end = bytes.at + count;
  const Header header = read_header(bytes, tables, tables_size);
  if (!header.read || !header.several_scans || header.arithmetic || header.blocks <= count * 8)
    return {};
  return name(strip) + " is damaged: its " + std::to_string(count) +
         " bytes hold fewer bits than the " + std::to_string(header.blocks) +
         " blocks of its JPEG of several scans";
}

}  // namespace fxhost
