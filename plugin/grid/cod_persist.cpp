/*
 * Writes a control-point grid into a host buffer in the fixed stored form and reads it back. The
 * grid and the buffer are each bound once, before write() or read(). A cursor and a processed
 * count move together through the buffer; every read goes through take(), which refuses to pass
 * the bound size, and every write goes through put(). read() hands the cells to
 * ControlPointGrid::read_from, which is given this object as its IARBParamReader. The result is
 * read into a separate grid, which replaces the bound one only after the trailer checks out.
 */
#include "plugin/grid/cod_persist.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {
const char kMagic[4] = {'Q', 'R', 'V', 'N'};
constexpr std::int16_t kVersion = 1;
constexpr std::int32_t kMagicAndVersionBytes = 8;

[[noreturn]] void invalid_parameter_file() { throw std::runtime_error("Invalid parameter file."); }

// Builds the value byte by byte with the lowest first, so the result does not depend on the
// machine's byte order: bytes 01 00 00 00 give 1.
std::uint32_t load_u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// memcpy reinterprets the bits without conversion, so 0xFFFFFFFF becomes -1.
std::int32_t as_int(std::uint32_t bits) {
  std::int32_t value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Both counts must lie in 1..kMaxGridPatches inclusive; zero or negative counts are refused.
bool counts_storable(std::int64_t cols, std::int64_t rows) {
  return cols >= 1 && cols <= kMaxGridPatches && rows >= 1 && rows <= kMaxGridPatches;
}
}  // namespace

PF_Err CODPersist::bind_grid(ControlPointGrid* grid) {
  // A grid already bound counts as a second binding and is refused, the same as a null grid.
  if (!grid || grid_) return PF_Err_INVALID_CALLBACK;
  grid_ = grid;
  return PF_Err_NONE;
}

PF_Err CODPersist::bind_buffer(void* buffer, std::int32_t size) {
  if (!buffer || buffer_) return PF_Err_INVALID_CALLBACK;
  buffer_ = static_cast<std::uint8_t*>(buffer);
  size_ = size;
  cursor_ = buffer_;
  processed_ = 0;
  return PF_Err_NONE;
}

// The size is the 20-byte header, plus each cell's 1 selection byte and 14 bytes per handle slot,
// plus the 4-byte trailer.
std::int32_t CODPersist::flat_size() const {
  if (!grid_ || !counts_storable(grid_->get_cols(), grid_->get_rows())) return -1;
  return kHeaderBytes + kCellBytes * grid_->get_cell_count() + kTrailerBytes;
}

const std::uint8_t* CODPersist::take(std::int32_t bytes) {
  // remaining() is 64-bit, so the comparison cannot overflow; a short stream throws the
  // invalid-file error.
  if (remaining() < bytes) invalid_parameter_file();
  const std::uint8_t* at = cursor_;
  cursor_ += bytes;
  processed_ += bytes;
  return at;
}

std::uint8_t* CODPersist::put(std::int32_t bytes) {
  // write() has checked the whole size up front; this only guards the rule.
  if (remaining() < bytes) throw std::logic_error("grid writer ran past its buffer");
  std::uint8_t* at = cursor_;
  cursor_ += bytes;
  processed_ += bytes;
  return at;
}

std::uint32_t CODPersist::read_u32() { return load_u32(take(4)); }

bool CODPersist::read_bool() { return *take(1) != 0; }

std::int32_t CODPersist::read_int() { return as_int(read_u32()); }

// The bits are reinterpreted as a float, not converted from an integer.
float CODPersist::read_float() {
  const std::uint32_t bits = read_u32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  // A grid holding NaN never equals itself and spreads NaN into every
  // keyframe it is blended with; no grid the effect writes holds one.
  if (!std::isfinite(value)) invalid_parameter_file();
  return value;
}

CpHandle CODPersist::read_handle() {
  CpHandle handle;
  handle.enabled = read_bool();
  handle.selected = read_bool();
  handle.x = read_float();
  handle.y = read_float();
  handle.z = read_float();
  return handle;
}

// Counted in 64 bits, so a huge cell count cannot wrap past the check; the check is made against
// the whole bound size, not what is left of it.
bool CODPersist::has_room(std::int32_t cell_count) {
  return cell_count >= 0 && std::int64_t{size_} >= std::int64_t{kHeaderBytes} +
                                                       std::int64_t{kCellBytes} * cell_count +
                                                       kTrailerBytes;
}

void CODPersist::write_byte(std::uint8_t value) { *put(1) = value; }

void CODPersist::write_u32(std::uint32_t value) {
  std::uint8_t* p = put(4);
  // The lowest byte is written first, matching load_u32.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void CODPersist::write_int(std::int32_t value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  write_u32(bits);
}

void CODPersist::write_float(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  write_u32(bits);
}

void CODPersist::write_handle(const CpHandle& handle) {
  write_byte(handle.enabled ? 1 : 0);
  write_byte(handle.selected ? 1 : 0);
  write_float(handle.x);
  write_float(handle.y);
  write_float(handle.z);
}

void CODPersist::write_magic() { std::memcpy(put(4), kMagic, 4); }

// Only looks ahead; the cursor does not move.
bool CODPersist::magic_follows() const {
  return remaining() >= 4 && std::memcmp(cursor_, kMagic, 4) == 0;
}

PF_Err CODPersist::write() {
  if (!grid_ || !buffer_) return PF_Err_INVALID_CALLBACK;
  // The full size is checked before the first byte is written, so a buffer that is too small is
  // left untouched.
  const std::int32_t needed = flat_size();
  if (needed < 0) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  if (size_ < needed) return PF_Err_BAD_CALLBACK_PARAM;
  write_magic();
  // Version 1 goes out as bytes 01 00 00 00.
  write_u32(static_cast<std::uint16_t>(kVersion));  // version, then two zero bytes
  write_int(grid_->get_cell_count());
  write_int(grid_->get_cols());
  write_int(grid_->get_rows());
  // Each cell is written as its selection byte followed by one handle per slot.
  for (int i = 0; i < grid_->get_cell_count(); ++i) {
    const OD_Cp& cell = grid_->get_cell_const(i);
    write_byte(cell.has_selection() ? 1 : 0);
    for (int slot = 0; slot < kCpSlotCount; ++slot) write_handle(cell.get_handle(slot));
  }
  write_magic();
  return PF_Err_NONE;
}

PF_Err CODPersist::read() {
  if (!grid_ || !buffer_) return PF_Err_INVALID_CALLBACK;
  // The header needs at least 8 bytes, starting with the magic.
  if (size_ < kMagicAndVersionBytes || !magic_follows()) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  take(4);
  const std::uint8_t* version = take(4);  // the two bytes after it are not looked at
  // The version is read as a little-endian int16 from the first two bytes.
  if (static_cast<std::int16_t>(version[0] | version[1] << 8) != kVersion)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;

  // Counts the grid cannot hold are refused before any cell is read.
  if (remaining() < 12) invalid_parameter_file();
  // Reads the columns and rows at 4 and 8 bytes past the cell count without consuming them, so
  // read_from still finds the cell count first.
  if (!counts_storable(as_int(load_u32(cursor_ + 4)), as_int(load_u32(cursor_ + 8))))
    invalid_parameter_file();
  // Read aside: a stream refused at its trailer leaves the bound grid as it
  // was, never half replaced.
  auto read = std::make_unique<ControlPointGrid>();
  // Failures inside read_from throw, and the bound grid stays as it was.
  read->read_from(*this);

  // A missing trailer gives the damaged error, and the bound grid is left unchanged.
  if (!magic_follows()) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  take(4);
  *grid_ = *read;
  return PF_Err_NONE;
}
