// The scoped locks of the global record, the instance's record and the grid
// value, over in-process host handles.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "host/host_services.h"
#include "plugin/scoped_arb_lock.h"
#include "plugin/scoped_global_data_lock.h"
#include "plugin/scoped_sequence_data_lock.h"
#include "support/thrown_error_code.h"

namespace {

class ScopedLocks : public ::testing::Test {
 protected:
  // A handle of `size` bytes whose first four hold `tag`.
  PF_Handle tagged_handle(std::size_t size, std::int32_t tag) {
    // The tag is written into the block through `peek`, without a lock, so that each case can give
    // the record's tag or a different one.
    const PF_Handle h = host_.handles().create(size);
    std::memcpy(host_.handles().peek(h), &tag, sizeof tag);
    return h;
  }

  fxhost::HostServices host_;
};

// A lock succeeds only when the handle is big enough for an EffectSequenceData, begins with its
// tag, and can be locked; every other case must fail with internal-struct-damaged.
TEST_F(ScopedLocks, SequenceLockRefusesAnythingButARecordWith512) {
  const struct {
    const char* name;
    std::size_t size;
    std::int32_t tag;
    bool unlockable;
    PF_Err result;
  } cases[] = {
      {"record", sizeof(EffectSequenceData), EffectSequenceData::kTag, false, PF_Err_NONE},
      {"wrong tag", sizeof(EffectSequenceData), 34611, false, PF_Err_INTERNAL_STRUCT_DAMAGED},
      {"too small for a record", 64, EffectSequenceData::kTag, false,
       PF_Err_INTERNAL_STRUCT_DAMAGED},
      {"not lockable", sizeof(EffectSequenceData), EffectSequenceData::kTag, true,
       PF_Err_INTERNAL_STRUCT_DAMAGED},
  };
  for (const auto& c : cases) {
    PF_InData in = host_.in_data();
    in.sequence_data = tagged_handle(c.size, c.tag);
    // An unlockable handle refuses its lock, which is the fourth case's failure.
    if (c.unlockable) host_.handles().make_unlockable(in.sequence_data);
    // The lambda body runs only when construction succeeds, so the inner checks apply to the good
    // record alone.
    EXPECT_EQ(thrown_error_code([&] {
                const ScopedSequenceDataLock lock(&in);
                EXPECT_EQ(host_.handles().lock_count(in.sequence_data), 1) << c.name;
                EXPECT_EQ(lock->tag, EffectSequenceData::kTag) << c.name;
              }),
              c.result)
        << c.name;
    // Whether the lock succeeded or threw, no lock may remain; a constructor that rejects the
    // record after locking it must unlock it first.
    EXPECT_EQ(host_.handles().lock_count(in.sequence_data), 0) << c.name;
    host_.handles().dispose(in.sequence_data);
  }
  EXPECT_TRUE(host_.log().violations().empty());
}

TEST_F(ScopedLocks, LocksWithoutAHandleAre512) {
  PF_InData in = host_.in_data();
  // The host's in-data carries no sequence handle, and a null in-data pointer has to be refused in
  // the same way.
  EXPECT_EQ(thrown_error_code([&] { ScopedSequenceDataLock lock(&in); }),
            PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(thrown_error_code([&] { ScopedGlobalDataLock lock(&in); }),
            PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(thrown_error_code([] { ScopedGlobalDataLock lock(nullptr); }),
            PF_Err_INTERNAL_STRUCT_DAMAGED);
  in.global_data = host_.handles().create(sizeof(EffectGlobalData));
  host_.handles().make_unlockable(in.global_data);
  EXPECT_EQ(thrown_error_code([&] { ScopedGlobalDataLock lock(&in); }),
            PF_Err_INTERNAL_STRUCT_DAMAGED);
  host_.handles().dispose(in.global_data);
}

// A parameter array whose grid parameter sits at index 3.
constexpr int kGridIndex = 3;

TEST_F(ScopedLocks, ArbLockHoldsTheGridForItsScope) {
  const PF_Handle value = host_.handles().create(sizeof(ControlPointGrid));
  PF_ParamDef grid_param{};
  grid_param.u.arb_d.value = value;
  // Only index 3 is filled; the lock reads its grid parameter by index, and the other slots stay
  // null.
  PF_ParamDef* params[kGridIndex + 1] = {};
  params[kGridIndex] = &grid_param;
  const PF_InData in = host_.in_data();
  {
    const ScopedArbLock lock(&in, params, kGridIndex);
    // `grid()` refers to the bytes of the locked block itself, not to a copy.
    EXPECT_EQ(&lock.grid(), host_.handles().peek(value));
    EXPECT_EQ(host_.handles().lock_count(value), 1);
  }
  EXPECT_EQ(host_.handles().lock_count(value), 0);

  // Once the value handle cannot be locked, constructing the lock must throw instead.
  host_.handles().make_unlockable(value);
  EXPECT_EQ(thrown_error_code([&] { ScopedArbLock lock(&in, params, kGridIndex); }),
            PF_Err_INTERNAL_STRUCT_DAMAGED);
  host_.handles().dispose(value);
}

TEST_F(ScopedLocks, ArbLockWithoutAValueHandleCannotGetIt) {
  // A zeroed parameter has no value handle, so the lock throws a runtime_error carrying a message
  // instead of an error code.
  PF_ParamDef grid_param{};
  PF_ParamDef* params[kGridIndex + 1] = {};
  params[kGridIndex] = &grid_param;
  const PF_InData in = host_.in_data();
  try {
    const ScopedArbLock lock(&in, params, kGridIndex);
    FAIL() << "a grid without a handle was locked";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Cannot get handle.");
  }
}

}  // namespace
