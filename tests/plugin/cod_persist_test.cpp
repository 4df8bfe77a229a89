/*
 * Checks the byte form CODPersist writes for a ControlPointGrid and how it reads one back. Tests
 * go through flatten and unflatten, which bind a grid and a buffer to a fresh CODPersist and then
 * write or read, while FlatGridBytes builds the expected bytes on its own. As these tests pin it,
 * the form is a 20-byte header, then 71 bytes for each of the (cols + 1) × (rows + 1) cells, then
 * a 4-byte trailer that repeats the leading magic. A damaged header or trailer is answered with an
 * error code, and bad counts, lengths or coordinates with a thrown runtime_error. Each refused
 * read is also checked to leave the target grid as it was.
 */
#include "plugin/grid/cod_persist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/flat_grid_bytes.h"
#include "support/grid_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The buffer is sized exactly from flat_size, so the write has to fill it precisely. The EXPECTs
// record a failed step without stopping, and the bytes come back as they stand.
Bytes flatten(ControlPointGrid grid) {
  CODPersist persist;
  EXPECT_EQ(persist.bind_grid(&grid), PF_Err_NONE);
  Bytes out(static_cast<std::size_t>(persist.flat_size()));
  EXPECT_EQ(persist.bind_buffer(out.data(), static_cast<std::int32_t>(out.size())), PF_Err_NONE);
  EXPECT_EQ(persist.write(), PF_Err_NONE);
  return out;
}

// The read's result code; the grid receives what was read.
PF_Err unflatten(Bytes bytes, ControlPointGrid& grid) {
  // The bind results are not checked here, because the binding rules have their own test and
  // callers only need read's code or its exception.
  CODPersist persist;
  persist.bind_grid(&grid);
  // An empty vector still needs a non-null buffer to bind.
  std::uint8_t none = 0;
  persist.bind_buffer(bytes.empty() ? &none : bytes.data(),
                      static_cast<std::int32_t>(bytes.size()));
  return persist.read();
}

// Expects read to throw runtime_error with exactly "Invalid parameter file." instead of returning
// a code. It then checks byte for byte that the 2×2 lattice it read into is untouched, so a read
// that fails part-way must not have stored any cell.
void expect_invalid_parameter_file(const Bytes& bytes, const char* what) {
  ControlPointGrid grid = make_lattice(2, 2);
  const ControlPointGrid before = grid;
  try {
    unflatten(bytes, grid);
    ADD_FAILURE() << what << ": accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid parameter file.") << what;
  }
  EXPECT_TRUE(same_bytes(grid, before)) << what;
}

// A 2×2 lattice has 3 × 3 = 9 cells, so its size is 24 + 71 × 9 = 663 bytes.
TEST(FlatGrid, DefaultGridIs663BytesInTheFixedLayout) {
  const ControlPointGrid grid = make_lattice(2, 2);
  const Bytes bytes = flatten(grid);
  ASSERT_EQ(bytes.size(), 663u);
  // The twenty header bytes are the magic, a 16-bit version of 1 and two ignored bytes, followed
  // by the cell count and the column and row counts as little-endian 32-bit integers, as
  // FlatGridBytes::header writes them.
  const Bytes head = {'Q', 'R', 'V', 'N', 1, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 20), head);
  // First cell: not selected; its point at (-1, -1, 0); no -u handle.
  const Bytes first_cell_start = {0, 1, 0, 0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x80, 0xbf,
                                  0, 0, 0, 0,    0,    0,    0,    0,    0,    0,    0,
                                  0, 0, 0, 0,    0,    0,    0,    1,    0};
  // These 31 bytes span the cell's any-selected byte, its first two 14-byte slots and the two flag
  // bytes that open its third slot. Each slot is two flag bytes followed by three 4-byte floats.
  EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 20 + 31), first_cell_start);
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{'Q', 'R', 'V', 'N'}));
  EXPECT_EQ(bytes, FlatGridBytes::of(grid));
}

// flat_size is -1 until a grid is bound. For a cols × rows lattice it is 24 + 71 × (cols + 1) ×
// (rows + 1), so 20 × 20 gives 24 + 71 × 441 = 31335.
TEST(FlatGrid, SizeIs24Plus71PerCell) {
  for (const auto& [cols, rows] :
       {std::pair{1, 1}, std::pair{2, 2}, std::pair{5, 3}, std::pair{20, 20}}) {
    ControlPointGrid grid = make_lattice(cols, rows);
    CODPersist persist;
    EXPECT_EQ(persist.flat_size(), -1);
    persist.bind_grid(&grid);
    EXPECT_EQ(persist.flat_size(), 24 + 71 * (cols + 1) * (rows + 1));
  }
  EXPECT_EQ(flatten(make_lattice(20, 20)).size(), 31335u);
}

// The values are chosen to catch lossy float handling: a negative zero, the smallest denormals of
// both signs, a tiny normal and the most negative finite float, plus selection flags on two cells.
// A 4 × 3 lattice has 20 cells, so cell 19 is its last.
ControlPointGrid edited_grid() {
  ControlPointGrid grid = make_lattice(4, 3);
  grid.get_cell(3).set_handle_selected(kCpPlusV, true);
  grid.get_cell(19).set_handle_selected(kCpPosition, true);
  grid.get_cell(7).handles[kCpMinusU].x = -0.0f;
  grid.get_cell(8).handles[kCpPlusU].z = std::numeric_limits<float>::denorm_min();
  grid.get_cell(9).handles[kCpPosition].y = 1.2345678e-30f;
  grid.get_cell(10).handles[kCpMinusV].z = -std::numeric_limits<float>::denorm_min();
  grid.get_cell(11).handles[kCpPlusV].x = -3.4028235e38f;
  return grid;
}

TEST(FlatGrid, WriteThenReadGivesEveryBitBack) {
  const ControlPointGrid written = edited_grid();
  const Bytes bytes = flatten(written);
  EXPECT_EQ(bytes, FlatGridBytes::of(written));
  // The target starts as a lattice of another size, with auto-tangents on and a changed aspect.
  // This shows that reading replaces the counts and resets those settings instead of keeping them.
  ControlPointGrid read = make_lattice(1, 1);
  read.auto_tangents.enabled = true;
  read.aspect[0] = 3.0f;
  ASSERT_EQ(unflatten(bytes, read), PF_Err_NONE);
  // Every slot up to kGridCellCapacity is compared, not only the 20 in use.
  for (int i = 0; i < kGridCellCapacity; ++i)
    EXPECT_TRUE(same_cell(read.cells[i], written.cells[i])) << "cell " << i;
  EXPECT_EQ(read.get_cols(), 4);
  EXPECT_EQ(read.get_rows(), 3);
  EXPECT_FALSE(read.auto_tangents.enabled);
  EXPECT_EQ(read.aspect[0], 1.0f);
}

// A 1 × 1 lattice has 4 cells. Locking is not part of the form, so a read clears it.
TEST(FlatGrid, ReadingDropsLocksAndTakesAnyNonZeroFlagAsTrue) {
  ControlPointGrid grid = make_lattice(1, 1);
  grid.get_cell(2).locked = true;
  Bytes bytes = flatten(grid);
  bytes[20] = 7;             // first cell's any-selected flag
  bytes[20 + 1 + 1] = 0x80;  // its point's selected flag
  ControlPointGrid read;
  ASSERT_EQ(unflatten(bytes, read), PF_Err_NONE);
  EXPECT_TRUE(read.get_cell_const(0).any_selected);
  EXPECT_TRUE(read.get_cell_const(0).handles[0].selected);
  EXPECT_FALSE(read.get_cell_const(2).locked);
}

struct RefusedHeader {
  const char* what;
  Bytes bytes;
};

// Header damage gives PF_Err_INTERNAL_STRUCT_DAMAGED (512) as a code, not an exception. Bytes 4
// and 5 hold the version and byte 3 ends the magic. A buffer shorter than 8 bytes, even an empty
// one, is refused the same way.
TEST(FlatGrid, ForeignHeadersAreRefusedWith512) {
  const Bytes good = flatten(make_lattice(2, 2));
  auto with = [&](std::size_t at, std::uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  const RefusedHeader cases[] = {
      {"version 2", with(4, 2)},
      {"version 0", with(4, 0)},
      {"version -1", with(5, 0xff)},
      {"version 257", with(5, 1)},
      {"magic", with(3, 'M')},
      {"seven bytes", Bytes(good.begin(), good.begin() + 7)},
      {"empty", Bytes()},
  };
  for (const RefusedHeader& c : cases) {
    ControlPointGrid grid = make_lattice(3, 3);
    const ControlPointGrid before = grid;
    EXPECT_EQ(unflatten(c.bytes, grid), PF_Err_INTERNAL_STRUCT_DAMAGED) << c.what;
    EXPECT_TRUE(same_bytes(grid, before)) << c.what;
  }
}

// Bytes 6 and 7 follow the 16-bit version and may hold anything.
TEST(FlatGrid, BytesAfterTheVersionAreNotLookedAt) {
  Bytes bytes = flatten(make_lattice(2, 2));
  bytes[6] = 0x55;
  bytes[7] = 0xaa;
  ControlPointGrid grid;
  EXPECT_EQ(unflatten(bytes, grid), PF_Err_NONE);
}

// stream writes a header with chosen counts ahead of the real 12 cells of a 3 × 2 lattice and the
// trailer, so only the counts are wrong. Three columns and 2 rows need (3 + 1) × (2 + 1) = 12
// cells, so 9 disagrees. Twenty-one columns exceed what the form holds, though 20 are written
// elsewhere in this file. Counts at the 32-bit limit, where adding one overflows, must also be
// refused.
TEST(FlatGrid, CountsThatDoNotFitAreAnInvalidParameterFile) {
  const ControlPointGrid two_by_three = make_lattice(3, 2);
  const Bytes cells = FlatGridBytes().cells_of(two_by_three).bytes;
  auto stream = [&](std::int32_t n, std::int32_t c, std::int32_t r) {
    FlatGridBytes b;
    b.header(n, c, r);
    b.bytes.insert(b.bytes.end(), cells.begin(), cells.end());
    return b.magic().bytes;
  };
  expect_invalid_parameter_file(stream(9, 3, 2), "3 columns, 2 rows, 9 cells");
  expect_invalid_parameter_file(stream(-12, 3, 2), "negative count");
  expect_invalid_parameter_file(stream(22 * 2, 21, 1), "21 columns");
  expect_invalid_parameter_file(stream(0, 0, 0), "no columns");
  expect_invalid_parameter_file(stream(0, -1, -1), "minus one columns");
  expect_invalid_parameter_file(stream(12, 2147483647, 2147483647), "huge counts");
  expect_invalid_parameter_file(FlatGridBytes().magic().i16(1).i16(0).i32(12).i32(3).bytes,
                                "header cut short");
  // Length is checked even with a correct header: losing the trailer's last byte, or most of the
  // cells, throws instead of returning 512.
  const Bytes whole = stream(12, 3, 2);
  expect_invalid_parameter_file(Bytes(whole.begin(), whole.end() - 1), "one byte short");
  expect_invalid_parameter_file(Bytes(whole.begin(), whole.begin() + 100), "cells cut short");
}

// A read only needs enough bytes, and nothing after the trailer is checked.
TEST(FlatGrid, OneByteLongerIsAcceptedAndTheRestIgnored) {
  Bytes bytes = flatten(make_lattice(3, 2));
  bytes.push_back(0x42);
  ControlPointGrid grid;
  EXPECT_EQ(unflatten(bytes, grid), PF_Err_NONE);
  EXPECT_TRUE(grid.equals(make_lattice(3, 2)));
}

// Damaging the first or last trailer byte gives 512, and the grid keeps its old cells although
// every cell before the trailer was valid. So the trailer has to be checked before any cell is
// stored.
TEST(FlatGrid, MissingTrailerIsRefusedWith512AndNothingOfTheCellsIsKept) {
  const Bytes good = flatten(edited_grid());
  for (const std::size_t at : {good.size() - 4, good.size() - 1}) {
    Bytes bytes = good;
    bytes[at] = 'X';
    ControlPointGrid grid = make_lattice(2, 2);
    const ControlPointGrid before = grid;
    EXPECT_EQ(unflatten(bytes, grid), PF_Err_INTERNAL_STRUCT_DAMAGED) << "trailer byte " << at;
    EXPECT_TRUE(same_bytes(grid, before)) << "trailer byte " << at;
  }
}

struct NonFiniteCoordinate {
  const char* what;
  int cell;
  int slot;
  int axis;
  float value;
};

// Each case puts one non-finite value into one coordinate. Even a disabled tangent's coordinates
// are checked.
TEST(FlatGrid, NonFiniteCoordinatesAreAnInvalidParameterFile) {
  using Limits = std::numeric_limits<float>;
  const NonFiniteCoordinate cases[] = {
      {"first point's x is NaN", 0, kCpPosition, 0, Limits::quiet_NaN()},
      {"centre point's y is infinite", 4, kCpPosition, 1, Limits::infinity()},
      {"a +u tangent's z is minus infinity", 3, kCpPlusU, 2, -Limits::infinity()},
      {"a disabled -u tangent's x is NaN", 0, kCpMinusU, 0, -Limits::quiet_NaN()},
      {"last cell's +v tangent's z is a signalling NaN", 8, kCpPlusV, 2, Limits::signaling_NaN()},
  };
  const Bytes good = flatten(make_lattice(2, 2));
  for (const NonFiniteCoordinate& c : cases) {
    Bytes bytes = good;
    // The offset is the header, plus the whole cells before this one, the cell's any-selected
    // byte, the whole 14-byte slots before this slot and the slot's two flag bytes, then 4 bytes
    // per axis. For example, cell 8, slot 2, axis 2 gives 20 + 568 + 1 + 28 + 2 + 8 = 627.
    const std::size_t at = 20 + 71 * c.cell + 1 + 14 * c.slot + 2 + 4 * c.axis;
    std::memcpy(&bytes[at], &c.value, sizeof c.value);
    expect_invalid_parameter_file(bytes, c.what);
  }
}

// 662 is one byte under the 663 a 2 × 2 lattice needs. The write answers PF_Err_BAD_CALLBACK_PARAM
// (516), and the unchanged 0xAA fill shows room is checked before any byte is written.
TEST(FlatGrid, BufferOneByteShortIsRefusedWith516AndLeftUntouched) {
  ControlPointGrid grid = make_lattice(2, 2);
  CODPersist persist;
  persist.bind_grid(&grid);
  Bytes buffer(662, 0xAA);
  persist.bind_buffer(buffer.data(), 662);
  EXPECT_EQ(persist.write(), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(buffer, Bytes(662, 0xAA));
}

// Thirty columns exceed what the form holds, so flat_size is -1. The write returns 512 without
// touching a buffer that would be large enough by bytes alone: 24 + 71 × 31 × 3 = 6627.
TEST(FlatGrid, GridWithCountsTheFormCannotHoldIsNotWritten) {
  ControlPointGrid grid = make_lattice(2, 2);
  grid.cols = 30;
  CODPersist persist;
  persist.bind_grid(&grid);
  EXPECT_EQ(persist.flat_size(), -1);
  Bytes buffer(40000, 0xAA);
  persist.bind_buffer(buffer.data(), 40000);
  EXPECT_EQ(persist.write(), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(buffer, Bytes(40000, 0xAA));
}

// Each bind succeeds once. A second bind, a null pointer, a write with only the grid bound, or a
// read or write with nothing bound all return PF_Err_INVALID_CALLBACK.
TEST(FlatGrid, BindingRules) {
  ControlPointGrid grid;
  std::uint8_t byte = 0;
  CODPersist persist;
  EXPECT_EQ(persist.write(), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(persist.read(), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(persist.bind_grid(nullptr), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(persist.bind_buffer(nullptr, 10), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(persist.bind_grid(&grid), PF_Err_NONE);
  EXPECT_EQ(persist.write(), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(persist.bind_grid(&grid), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(persist.bind_buffer(&byte, 1), PF_Err_NONE);
  EXPECT_EQ(persist.bind_buffer(&byte, 1), PF_Err_INVALID_CALLBACK);
}

// Five of the six bytes are bound, and read_int takes the first four little-endian as 0x04030201.
// read_float then needs four bytes with only one left, so it throws without consuming it, and
// read_bool still reads the fifth byte as true. One more read then throws. A negative size leaves
// no room at all, not even for zero bytes.
TEST(FlatGrid, PrimitiveReadsNeverPassTheBoundSize) {
  const std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  CODPersist persist;
  persist.bind_buffer(const_cast<std::uint8_t*>(bytes), 5);
  EXPECT_EQ(persist.read_int(), 0x04030201);
  EXPECT_THROW(persist.read_float(), std::runtime_error);
  EXPECT_TRUE(persist.read_bool());
  EXPECT_THROW(persist.read_bool(), std::runtime_error);
  CODPersist negative;
  negative.bind_buffer(const_cast<std::uint8_t*>(bytes), -4);
  EXPECT_THROW(negative.read_bool(), std::runtime_error);
  EXPECT_FALSE(negative.has_room(0));
}

}  // namespace
