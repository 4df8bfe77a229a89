/*
 * Drives handle_arbitrary_callback through the host's guarded call for the control-point grid's
 * arbitrary-data requests, plus unknown selectors. The fixture keeps held_, the handles the host
 * owns. call adds any handle returned through `given`, then checks the host's handle ledger, so
 * every request must leave no lock open, no unheld handle live and no held handle disposed. Faults
 * are set before each request: refused allocation or lock, unlockable handles, a wrong refcon,
 * removed callbacks. Results are compared with make_lattice grids and FlatGridBytes streams.
 */
#include "plugin/grid/arbitrary_callback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "plugin/command_table.h"
#include "sdk/pf_arb.h"
#include "support/flat_grid_bytes.h"
#include "support/grid_test_support.h"
#include "support/table_entry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class ArbitraryCallback : public ::testing::Test {
 protected:
  // Only the arbitrary-callback command is registered.
  void SetUp() override { table_.add(PF_Cmd_ARBITRARY_CALLBACK, handle_arbitrary_callback); }

  // After every request no handle may be locked, leaked or misused; the
  // handles the host holds are the ones it was given and has not disposed.
  void TearDown() override { expect_balanced(); }

  void expect_balanced() {
    // Each finding is reported as a separate failure, then the log is cleared so a violation is
    // not reported again at TearDown.
    for (const std::string& fault : misuse()) ADD_FAILURE() << fault;
    host_.log().clear();
  }

  // The host's broken rules, and every handle left locked, leaked, or
  // disposed although the host holds it.
  std::vector<std::string> misuse() {
    std::vector<std::string> found = host_.log().violations();
    for (PF_Handle handle : host_.handles().live()) {
      if (host_.handles().lock_count(handle) != 0) found.push_back("a handle is still locked");
      // A live handle is a leak unless the host holds it. Handles enter held_ when a request hands
      // one over.
      if (!held_.count(handle)) found.push_back("a handle leaked");
    }
    // The reverse check: a held handle must still be live, catching a handler that disposes what
    // it gave away.
    for (PF_Handle handle : held_)
      if (!host_.handles().is_live(handle)) found.push_back("a handle the host holds was disposed");
    return found;
  }

  static PF_ArbParamsExtra request(PF_FunctionSelector selector) {
    PF_ArbParamsExtra extra;
    // Zeroing the whole record leaves every union field a request does not set null or zero.
    std::memset(&extra, 0, sizeof extra);
    extra.which_function = selector;
    // The grid's refcon; tests that check refcon handling overwrite it.
    extra.refconPV = reinterpret_cast<void*>(kGridArbRefcon);
    return extra;
  }

  // Through the error guard, as the host's call would go; a handle given
  // back through `given` is the host's from then on.
  PF_Err call(PF_ArbParamsExtra& extra, PF_Handle* given = nullptr) {
    const fxhost::CallResult result =
        host_.call(entry_of(table_), PF_Cmd_ARBITRARY_CALLBACK, nullptr, nullptr, &extra);
    // Keeps the message the host would show, for the unflatten tests.
    message_ = result.message;
    // The handle is held even when the call failed, if one was written: the host then owns and
    // disposes it.
    if (given) hold(*given);
    // Checking after every call, not only at TearDown, ties a fault to the request that caused it.
    expect_balanced();
    return result.err;
  }

  PF_Handle hold(PF_Handle handle) {
    if (handle) held_.insert(handle);
    return handle;
  }

  PF_Handle new_grid() {
    PF_Handle handle = nullptr;
    PF_ArbParamsExtra extra = request(PF_Arbitrary_NEW_FUNC);
    extra.u.new_func_params.arbPH = &handle;
    EXPECT_EQ(call(extra, &handle), PF_Err_NONE);
    return handle;
  }

  ControlPointGrid& grid(PF_Handle handle) {
    return *static_cast<ControlPointGrid*>(host_.handles().peek(handle));
  }

  Bytes flatten(PF_Handle handle, A_u_long size, PF_Err expected = PF_Err_NONE) {
    // Prefilled with 0xAA so any byte the handler left unwritten stays visible.
    Bytes buffer(size, 0xAA);
    PF_ArbParamsExtra extra = request(PF_Arbitrary_FLATTEN_FUNC);
    extra.u.flatten_func_params.arbH = handle;
    extra.u.flatten_func_params.buf_sizeLu = size;
    extra.u.flatten_func_params.flat_dataPV = buffer.data();
    EXPECT_EQ(call(extra), expected);
    return buffer;
  }

  PF_Handle unflatten(const Bytes& bytes, PF_Err expected = PF_Err_NONE) {
    PF_Handle handle = nullptr;
    PF_ArbParamsExtra extra = request(PF_Arbitrary_UNFLATTEN_FUNC);
    extra.u.unflatten_func_params.buf_sizeLu = static_cast<A_u_long>(bytes.size());
    extra.u.unflatten_func_params.flat_dataPV = bytes.data();
    extra.u.unflatten_func_params.arbPH = &handle;
    EXPECT_EQ(call(extra, &handle), expected);
    return handle;
  }

  fxhost::HostServices host_;
  std::set<PF_Handle> held_;
  CommandTable table_;
  std::string message_;  // the return message of the last call
};

TEST_F(ArbitraryCallback, NewGivesTheDefaultThreeByThreeGridWithNoStrayBytes) {
  PF_Handle handle = new_grid();
  ASSERT_NE(handle, nullptr);
  // make_lattice(2,2) is the default of 3 by 3 points, with get_cols and get_rows 2. Every byte of
  // GridCells past those nine OD_Cp entries must be zero.
  ASSERT_EQ(host_.handles().size_of(handle), sizeof(ControlPointGrid));
  const ControlPointGrid expected = make_lattice(2, 2);
  EXPECT_EQ(std::memcmp(host_.handles().peek(handle), &expected, sizeof expected), 0);
  const auto* bytes = static_cast<const std::uint8_t*>(host_.handles().peek(handle));
  const std::size_t used_end = 9 * sizeof(OD_Cp);
  for (std::size_t i = used_end; i < sizeof(GridCells); ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(grid(handle).get_cols(), 2);
  EXPECT_EQ(grid(handle).get_rows(), 2);
}

TEST_F(ArbitraryCallback, NewWithoutHostMemoryAnswers4) {
  // Allocation fails: the answer is OUT_OF_MEMORY, 4, and no handle is written.
  host_.faults().arm("host_new_handle", 0);
  PF_Handle handle = nullptr;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_NEW_FUNC);
  extra.u.new_func_params.arbPH = &handle;
  EXPECT_EQ(call(extra, &handle), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(ArbitraryCallback, NewHandleThatCannotBeLockedAnswers512AndIsGivenBack) {
  // The new handle is not known before the request: refuse the next lock.
  host_.faults().arm("host_lock_handle", 0);
  PF_Handle handle = nullptr;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_NEW_FUNC);
  extra.u.new_func_params.arbPH = &handle;
  // The handler disposes of the handle it could not lock, so nothing leaks and arbPH stays null.
  EXPECT_EQ(call(extra, &handle), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(ArbitraryCallback, DisposeGivesTheHandleBack) {
  PF_Handle handle = new_grid();
  PF_ArbParamsExtra extra = request(PF_Arbitrary_DISPOSE_FUNC);
  extra.u.dispose_func_params.arbH = handle;
  // Disposal takes the handle from the host, so it leaves held_ before the call.
  held_.erase(handle);
  EXPECT_EQ(call(extra), PF_Err_NONE);
  // Disposing a null handle is a successful no-op.
  extra.u.dispose_func_params.arbH = nullptr;
  EXPECT_EQ(call(extra), PF_Err_NONE);
}

TEST_F(ArbitraryCallback, CopyDuplicatesTheBytes) {
  PF_Handle source = new_grid();
  // A moved point and a selection make the copy cover more than default bytes.
  grid(source).move_handle_to(1, 1, 0, kCpPosition, false, 0.2f, 0.3f, 0.4f);
  grid(source).get_cell(4).set_handle_selected(kCpPlusU, true);
  PF_Handle copy = nullptr;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_COPY_FUNC);
  extra.u.copy_func_params.src_arbH = source;
  extra.u.copy_func_params.dst_arbPH = &copy;
  EXPECT_EQ(call(extra, &copy), PF_Err_NONE);
  // A separate handle with identical bytes.
  ASSERT_NE(copy, source);
  EXPECT_EQ(std::memcmp(host_.handles().peek(copy), host_.handles().peek(source),
                        sizeof(ControlPointGrid)),
            0);
}

TEST_F(ArbitraryCallback, CopyWithoutSourceGivesTheDefaultGrid) {
  PF_Handle copy = nullptr;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_COPY_FUNC);
  extra.u.copy_func_params.dst_arbPH = &copy;
  EXPECT_EQ(call(extra, &copy), PF_Err_NONE);
  EXPECT_TRUE(grid(copy).equals(make_lattice(2, 2)));
}

TEST_F(ArbitraryCallback, CopyOfASourceThatCannotBeLockedAnswers512) {
  PF_Handle source = new_grid();
  host_.handles().make_unlockable(source);
  PF_Handle copy = nullptr;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_COPY_FUNC);
  extra.u.copy_func_params.src_arbH = source;
  extra.u.copy_func_params.dst_arbPH = &copy;
  // A source that cannot be locked is refused with 512 rather than copied.
  EXPECT_EQ(call(extra, &copy), PF_Err_INTERNAL_STRUCT_DAMAGED);
}

TEST_F(ArbitraryCallback, FlatSizeOfDefaultAndLargestGrid) {
  PF_Handle handle = new_grid();
  A_u_long size = 0;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_FLAT_SIZE_FUNC);
  extra.u.flat_size_func_params.arbH = handle;
  extra.u.flat_size_func_params.flat_data_sizePLu = &size;
  EXPECT_EQ(call(extra), PF_Err_NONE);
  // 663 bytes for the 3 by 3 default, 31335 for the 21 by 21 lattice from init_lattice(20,20).
  EXPECT_EQ(size, 663u);
  grid(handle).init_lattice(20, 20);
  EXPECT_EQ(call(extra), PF_Err_NONE);
  EXPECT_EQ(size, 31335u);
  grid(handle).rows = 0;
  // rows 0 is refused as damaged structure, and a null handle as an invalid callback.
  EXPECT_EQ(call(extra), PF_Err_INTERNAL_STRUCT_DAMAGED);
  extra.u.flat_size_func_params.arbH = nullptr;
  EXPECT_EQ(call(extra), PF_Err_INVALID_CALLBACK);
}

TEST_F(ArbitraryCallback, HandleTooSmallForAGridIsNotRead) {
  PF_Handle small = hold(host_.handles().create(100));
  A_u_long size = 0;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_FLAT_SIZE_FUNC);
  extra.u.flat_size_func_params.arbH = small;
  extra.u.flat_size_func_params.flat_data_sizePLu = &size;
  // The 100-byte handle is smaller than a grid. It is refused before being read, so size stays 0.
  EXPECT_EQ(call(extra), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(size, 0u);
}

TEST_F(ArbitraryCallback, FlattenWritesTheStoredForm) {
  PF_Handle handle = new_grid();
  EXPECT_EQ(flatten(handle, 663), FlatGridBytes::of(make_lattice(2, 2)));
  // A longer buffer gets the same 663 bytes, and the 37 past them keep their 0xAA.
  Bytes longer = flatten(handle, 700);
  EXPECT_EQ(Bytes(longer.begin(), longer.begin() + 663), FlatGridBytes::of(make_lattice(2, 2)));
  EXPECT_EQ(Bytes(longer.begin() + 663, longer.end()), Bytes(37, 0xAA));
}

TEST_F(ArbitraryCallback, FlattenIntoABufferOneByteShortAnswers516AndWritesNothing) {
  PF_Handle handle = new_grid();
  // 662 bytes is one short of 663: 516, and the buffer is untouched.
  EXPECT_EQ(flatten(handle, 662, PF_Err_BAD_CALLBACK_PARAM), Bytes(662, 0xAA));
}

TEST_F(ArbitraryCallback, UnflattenGivesTheFlattenedGridBack) {
  PF_Handle source = new_grid();
  grid(source).init_lattice(20, 20);
  // A non-default lattice, a moved handle and a selection at cell 100 make the round trip cover
  // positions and flags across all kGridCellCapacity cells.
  grid(source).move_handle_to(7, 13, 0, kCpMinusV, true, 0.5f, -0.25f, 0.125f);
  grid(source).get_cell(100).set_handle_selected(kCpPlusV, true);
  const Bytes bytes = flatten(source, 31335);
  PF_Handle read = unflatten(bytes);
  ASSERT_NE(read, nullptr);
  for (int i = 0; i < kGridCellCapacity; ++i)
    EXPECT_TRUE(same_cell(grid(read).cells[i], grid(source).cells[i])) << i;
  EXPECT_EQ(grid(read).get_cols(), 20);
}

TEST_F(ArbitraryCallback, UnflattenOfTheFirstVersionsSizesShowsTheMessageAndKeepsTheDefault) {
  // At either size the stream's content is not read. The message is set and the default grid is
  // returned, with no error code.
  for (A_u_long size : {37064u, 37072u}) {
    Bytes bytes(size, 0);
    // Even a stream that would read well is not read at these sizes.
    const Bytes valid = FlatGridBytes::of(make_lattice(5, 5));
    std::copy(valid.begin(), valid.end(), bytes.begin());
    PF_Handle handle = unflatten(bytes);
    EXPECT_EQ(message_,
              "Quenbridge Ondrafel:\n\nVersion 1.0 grid not supported.\n\nUsing default grid.");
    EXPECT_TRUE(grid(handle).equals(make_lattice(2, 2)));
  }
}

TEST_F(ArbitraryCallback, UnflattenOfAnotherVersionAnswers512) {
  Bytes bytes = FlatGridBytes::of(make_lattice(2, 2));
  // Changing byte 4 to 2 gives a version the handler refuses: 512 and no message.
  bytes[4] = 2;
  PF_Handle handle = unflatten(bytes, PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_NE(handle, nullptr);  // the host was given it and disposes of it
  EXPECT_EQ(message_, "");
}

TEST_F(ArbitraryCallback, UnflattenOfBrokenCountsShowsInvalidParameterFile) {
  const Bytes good = FlatGridBytes::of(make_lattice(3, 2));
  Bytes wrong_count = good;
  wrong_count[8] = 9;
  // Three broken streams from a valid 4 by 3 lattice: a changed count at byte 8, one byte short,
  // and only the first 19 bytes. Each gives the message and the default grid without an error
  // code.
  for (const Bytes& bytes :
       {wrong_count, Bytes(good.begin(), good.end() - 1), Bytes(good.begin(), good.begin() + 19)}) {
    PF_Handle handle = unflatten(bytes);
    EXPECT_EQ(message_, "Invalid parameter file.");
    EXPECT_TRUE(grid(handle).equals(make_lattice(2, 2)));
  }
}

TEST_F(ArbitraryCallback, InterpolationBetweenKeyframes) {
  PF_Handle left = new_grid();
  PF_Handle right = new_grid();
  // Point (0,0) has z 0 on the left and 1 on the right, so it is interpolated linearly: 0 + 0.25 ×
  // (1 − 0) = 0.25 at t = 0.25.
  grid(right).move_handle_to(0, 0, 0, kCpPosition, false, -0.5f, -0.25f, 1.0f);
  // Selection flags come from the left grid at every t; they are not interpolated.
  grid(left).get_cell(8).set_handle_selected(kCpPosition, true);
  struct Case {
    double t;
    float z;
  };
  for (const Case& c : {Case{0.0, 0.0f}, Case{0.25, 0.25f}, Case{1.0, 1.0f}}) {
    PF_Handle result = nullptr;
    PF_ArbParamsExtra extra = request(PF_Arbitrary_INTERP_FUNC);
    extra.u.interp_func_params.left_arbH = left;
    extra.u.interp_func_params.right_arbH = right;
    extra.u.interp_func_params.tF = c.t;
    extra.u.interp_func_params.interpPH = &result;
    EXPECT_EQ(call(extra, &result), PF_Err_NONE);
    const ControlPointGrid& g = grid(result);
    EXPECT_NEAR(g.get_cell_const(0).handles[0].z, c.z, 1e-6);
    EXPECT_TRUE(g.get_cell_const(8).any_selected);  // flags from the left
    if (c.t == 0.0) {
      EXPECT_TRUE(g.equals(grid(left)));
    }
    if (c.t == 1.0) {
      // At t = 1 positions equal the right grid, but flags still come from the left, so the
      // expectation adds the left's selection.
      ControlPointGrid right_flags = grid(right);
      right_flags.get_cell(8).set_handle_selected(kCpPosition, true);
      EXPECT_TRUE(g.equals(right_flags));
    }
  }
}

TEST_F(ArbitraryCallback, InterpolationWithMissingOrUnlockableHandles) {
  PF_Handle left = new_grid();
  grid(left).init_lattice(4, 4);
  PF_Handle unlockable = new_grid();
  host_.handles().make_unlockable(unlockable);
  struct Case {
    PF_Handle l, r;
    PF_Err err;
  };
  // A missing side gives the default 3 by 3 grid, not the 5 by 5 other side, with no error. An
  // unlockable side gives 516 and still leaves a default grid in result.
  for (const Case& c : {Case{nullptr, left, PF_Err_NONE}, Case{left, nullptr, PF_Err_NONE},
                        Case{unlockable, left, PF_Err_BAD_CALLBACK_PARAM},
                        Case{left, unlockable, PF_Err_BAD_CALLBACK_PARAM}}) {
    PF_Handle result = nullptr;
    PF_ArbParamsExtra extra = request(PF_Arbitrary_INTERP_FUNC);
    extra.u.interp_func_params.left_arbH = c.l;
    extra.u.interp_func_params.right_arbH = c.r;
    extra.u.interp_func_params.tF = 0.5;
    extra.u.interp_func_params.interpPH = &result;
    EXPECT_EQ(call(extra, &result), c.err);
    EXPECT_TRUE(grid(result).equals(make_lattice(2, 2)));
  }
}

TEST_F(ArbitraryCallback, CompareAnswersEqualOrNotEqual) {
  PF_Handle a = new_grid();
  PF_Handle b = new_grid();
  PF_Handle unlockable = new_grid();
  host_.handles().make_unlockable(unlockable);
  PF_ArbCompareResult result = PF_ArbCompare_NOT_EQUAL;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_COMPARE_FUNC);
  extra.u.compare_func_params.compareP = &result;
  auto compare = [&](PF_Handle x, PF_Handle y, PF_Err err, PF_ArbCompareResult expected) {
    extra.u.compare_func_params.a_arbH = x;
    extra.u.compare_func_params.b_arbH = y;
    EXPECT_EQ(call(extra), err);
    EXPECT_EQ(result, expected);
  };
  compare(a, b, PF_Err_NONE, PF_ArbCompare_EQUAL);
  // A missing handle on either side compares equal.
  compare(a, nullptr, PF_Err_NONE, PF_ArbCompare_EQUAL);
  compare(nullptr, b, PF_Err_NONE, PF_ArbCompare_EQUAL);
  grid(b).move_handle_to(2, 2, 0, kCpPosition, false, 1.0f, 1.0f, 0.001f);
  compare(a, b, PF_Err_NONE, PF_ArbCompare_NOT_EQUAL);
  compare(a, a, PF_Err_NONE, PF_ArbCompare_EQUAL);
  // result was EQUAL after the previous call, so NOT_EQUAL here shows the handler writes it when a
  // lock fails.
  compare(a, unlockable, PF_Err_BAD_CALLBACK_PARAM, PF_ArbCompare_NOT_EQUAL);
  compare(unlockable, a, PF_Err_BAD_CALLBACK_PARAM, PF_ArbCompare_NOT_EQUAL);
}

TEST_F(ArbitraryCallback, PrintingIgnoresTheRefconAndStaysInTheBuffer) {
  A_u_long size = 0;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_PRINT_SIZE_FUNC);
  extra.refconPV = nullptr;
  extra.u.print_size_func_params.print_sizePLu = &size;
  EXPECT_EQ(call(extra), PF_Err_NONE);
  // Size 2 is the one-character text plus its terminator. The refcon is null, yet the request
  // succeeds.
  EXPECT_EQ(size, 2u);

  char text[4] = {'x', 'x', 'x', 'x'};
  extra = request(PF_Arbitrary_PRINT_FUNC);
  extra.refconPV = nullptr;
  extra.u.print_func_params.print_bufferPC = text;
  extra.u.print_func_params.print_sizeLu = 1;
  // A 1-byte buffer is refused and left untouched. With 2 bytes the text and terminator are
  // written, and byte 2 is not.
  EXPECT_EQ(call(extra), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(text[0], 'x');
  extra.u.print_func_params.print_sizeLu = 2;
  EXPECT_EQ(call(extra), PF_Err_NONE);
  EXPECT_STREQ(text, "A");
  EXPECT_EQ(text[2], 'x');
}

TEST_F(ArbitraryCallback, ScanAndUnknownSelectorsDoNothing) {
  // 10, 11 and a negative selector all succeed without effect.
  for (A_long selector : {10, 11, -1}) {
    PF_ArbParamsExtra extra = request(static_cast<PF_FunctionSelector>(selector));
    EXPECT_EQ(call(extra), PF_Err_NONE);
  }
}

TEST_F(ArbitraryCallback, WrongRefconIsRefusedWith512BeforeAnythingHappens) {
  PF_Handle existing = new_grid();
  const int locks_before = host_.handles().locks_taken();
  // Selectors 0 to 7 each get the fields they read, pointing at a live grid, so only the refcon is
  // wrong. Nothing may be written and no lock taken.
  for (A_long selector = 0; selector <= 7; ++selector) {
    PF_Handle out = nullptr;
    A_u_long size = 0;
    PF_ArbCompareResult result = PF_ArbCompare_NOT_EQUAL;
    std::uint8_t buffer[700] = {};
    PF_ArbParamsExtra extra = request(static_cast<PF_FunctionSelector>(selector));
    extra.refconPV = reinterpret_cast<void*>(std::uintptr_t{0xfeedface});
    switch (selector) {
      case 0:
        extra.u.new_func_params.arbPH = &out;
        break;
      case 1:
        extra.u.dispose_func_params.arbH = existing;
        break;
      case 2:
        extra.u.copy_func_params.src_arbH = existing;
        extra.u.copy_func_params.dst_arbPH = &out;
        break;
      case 3:
        extra.u.flat_size_func_params.arbH = existing;
        extra.u.flat_size_func_params.flat_data_sizePLu = &size;
        break;
      case 4:
        extra.u.flatten_func_params = {existing, sizeof buffer, buffer};
        break;
      case 5:
        extra.u.unflatten_func_params = {sizeof buffer, buffer, &out};
        break;
      case 6:
        extra.u.interp_func_params = {existing, existing, 0.5, &out};
        break;
      case 7:
        extra.u.compare_func_params = {existing, existing, &result};
        break;
    }
    EXPECT_EQ(call(extra, &out), PF_Err_INTERNAL_STRUCT_DAMAGED) << selector;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(host_.handles().locks_taken(), locks_before) << selector;
  }
}

TEST_F(ArbitraryCallback, MissingExtraRecordOrCallbacksAreRefused) {
  // No extra record at all: 516.
  EXPECT_EQ(host_.call(entry_of(table_), PF_Cmd_ARBITRARY_CALLBACK).err, PF_Err_BAD_CALLBACK_PARAM);
  PF_Handle handle = nullptr;
  PF_ArbParamsExtra extra = request(PF_Arbitrary_NEW_FUNC);
  extra.u.new_func_params.arbPH = &handle;
  PF_InData no_utils = host_.in_data();
  no_utils.utils = nullptr;
  PF_OutData out_data{};
  // The guarded dispatcher is called directly with in-data whose utils is null, which gives
  // INVALID_CALLBACK.
  EXPECT_EQ(dispatch_command_guarded(table_, PF_Cmd_ARBITRARY_CALLBACK, &no_utils, &out_data,
                                     nullptr, nullptr, &extra),
            PF_Err_INVALID_CALLBACK);
  // Without the dispose callback even NEW is refused before any handle is made.
  host_.remove_util_callback(&PF_UtilCallbacks::host_dispose_handle);
  EXPECT_EQ(call(extra, &handle), PF_Err_INVALID_CALLBACK);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(ArbitraryCallback, MisuseCheckFindsLeaksDoubleDisposalAndUnbalancedLocks) {
  const PF_InData in_data = host_.in_data();
  const PF_UtilCallbacks& utils = *in_data.utils;
  // Each fault is built by hand: kept stays locked, leaked is unheld, twice is disposed twice,
  // taken_away is held yet disposed. Unlocking the unlocked handle is logged as well, making five
  // findings.
  PF_Handle kept = hold(utils.host_new_handle(8));
  PF_Handle leaked = utils.host_new_handle(8);
  PF_Handle twice = utils.host_new_handle(8);
  PF_Handle taken_away = hold(utils.host_new_handle(8));
  utils.host_lock_handle(kept);
  utils.host_unlock_handle(leaked);
  utils.host_dispose_handle(twice);
  utils.host_dispose_handle(twice);
  utils.host_dispose_handle(taken_away);
  const std::vector<std::string> found = misuse();
  EXPECT_EQ(found.size(), 5u);
  for (const char* text :
       {"that is not locked", "dispose of unknown handle", "a handle is still locked",
        "a handle leaked", "a handle the host holds was disposed"}) {
    const bool listed = std::any_of(found.begin(), found.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
    EXPECT_TRUE(listed) << text;
  }
  // Undoes every fault so TearDown's own check finds nothing.
  utils.host_unlock_handle(kept);
  utils.host_dispose_handle(leaked);
  held_.erase(taken_away);
  host_.log().clear();
}

}  // namespace
