/*
 * Assembles the expected bytes of a stored control-point grid by hand, little-endian and field by
 * field, to compare with what the writer produces. Each appender pushes onto the public `bytes`
 * vector and returns the builder, so calls chain; `of` chains a header, every cell of the grid and
 * a closing magic, in that order.
 */
#pragma once
// Builds stored grids byte by byte, independently of the writer, so the
// tests pin the layout rather than restate the code.
#include <cstdint>
#include <cstring>
#include <vector>

#include "surface/control_point_grid.h"

class FlatGridBytes {
 public:
  FlatGridBytes& magic() { return text("QRVN"); }
  FlatGridBytes& text(const char* four) {
    bytes.insert(bytes.end(), four, four + 4);
    return *this;
  }
  FlatGridBytes& u8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  FlatGridBytes& i16(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    // Low byte first: -2 is 0xFFFE as unsigned and is pushed as 0xFE, then 0xFF.
    return u8(u & 0xff).u8(u >> 8);
  }
  FlatGridBytes& i32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return u8(u & 0xff).u8((u >> 8) & 0xff).u8((u >> 16) & 0xff).u8(u >> 24);
  }
  FlatGridBytes& f32(float f) {
    std::int32_t v;
    // Copies the float's bit pattern into an int so it is written in the same byte order as i32;
    // 1.0f gives 00 00 80 3F.
    std::memcpy(&v, &f, 4);
    return i32(v);
  }
  FlatGridBytes& header(std::int32_t count, std::int32_t cols, std::int32_t rows,
                        std::int16_t version = 1) {
    // Magic, version, a zero 16-bit field, then count, columns and rows: 4 + 2 + 2 + 4 + 4 + 4 =
    // 20 bytes.
    return magic().i16(version).i16(0).i32(count).i32(cols).i32(rows);
  }
  FlatGridBytes& cell(const OD_Cp& c) {
    u8(c.any_selected ? 1 : 0);
    for (const CpHandle& h : c.handles)
      u8(h.enabled ? 1 : 0).u8(h.selected ? 1 : 0).f32(h.x).f32(h.y).f32(h.z);
    return *this;
  }
  FlatGridBytes& cells_of(const ControlPointGrid& g) {
    for (int i = 0; i < g.get_cell_count(); ++i) cell(g.get_cell_const(i));
    return *this;
  }
  static std::vector<std::uint8_t> of(const ControlPointGrid& g) {
    return FlatGridBytes()
        .header(g.get_cell_count(), g.get_cols(), g.get_rows())
        .cells_of(g)
        .magic()
        .bytes;
  }

  std::vector<std::uint8_t> bytes;
};
