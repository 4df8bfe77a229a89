#pragma once
// The stored form of a grid in a host buffer: written when a project is
// saved and read back when it is loaded. The layout is fixed to the byte,
// little-endian, without gaps:
//   "QRVN", version (int16, 1), 2 zero bytes, cell count, columns, rows
//   (int32 each), per cell the any-selected byte and five handles (enabled
//   byte, selected byte, x, y, z as float32), and "QRVN" again.
#include <cstdint>

#include "sdk/pf_basic.h"
#include "surface/arb_param_reader.h"
#include "surface/control_point_grid.h"

class CODPersist : public tolvek::IARBParamReader {
 public:
  static constexpr std::int32_t kHeaderBytes = 20;
  static constexpr std::int32_t kTrailerBytes = 4;
  static constexpr std::int32_t kHandleBytes = 14;
  static constexpr std::int32_t kCellBytes = 1 + kCpSlotCount * kHandleBytes;

  // Each may be bound once; null or a second binding answers 515.
  PF_Err bind_grid(ControlPointGrid* grid);
  PF_Err bind_buffer(void* buffer, std::int32_t size);

  // Bytes of the bound grid's stored form; -1 without a grid, or for a grid
  // whose counts the stored form cannot hold.
  std::int32_t flat_size() const;

  // 515 when unbound; 516 when the buffer is too small (nothing written).
  PF_Err write();
  // 515 when unbound; 512 for a foreign header or a missing trailer; throws
  // std::runtime_error "Invalid parameter file." for counts that do not fit
  // or a coordinate that is not finite. The bound grid changes only when the
  // whole stream was read.
  PF_Err read();

  CpHandle read_handle() override;
  bool read_bool() override;
  std::int32_t read_int() override;
  float read_float() override;
  bool has_room(std::int32_t cell_count) override;

 private:
  std::int64_t remaining() const { return std::int64_t{size_} - processed_; }
  // Every read checks the bound size first; running short means the stored
  // form is broken.
  const std::uint8_t* take(std::int32_t bytes);
  std::uint8_t* put(std::int32_t bytes);
  std::uint32_t read_u32();
  void write_byte(std::uint8_t value);
  void write_u32(std::uint32_t value);
  void write_int(std::int32_t value);
  void write_float(float value);
  void write_handle(const CpHandle& handle);
  void write_magic();
  bool magic_follows() const;

  std::uint8_t* buffer_ = nullptr;
  std::int32_t size_ = 0;
  ControlPointGrid* grid_ = nullptr;
  std::uint8_t* cursor_ = nullptr;
  std::int32_t processed_ = 0;
};
