// Sequence set-up, re-setup and tear-down of the real handlers, called
// in-process on host services with the effect's render thread running.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/aegp/aegp_registry.h"
#include "host/aegp/preferences.h"
#include "host/host_services.h"
#include "plugin/command_table.h"
#include "plugin/deliverable/global_setup.h"
#include "plugin/sequence_setup.h"
#include "scene/effect_sequence_data.h"
#include "scene/ondrafel_triangle_mesh.h"
#include "support/table_entry.h"

namespace {

using tolvek::OndrafelTriangleMesh;

// Adapts a handler that takes only in-data and out-data to the table's five-argument entry; the
// remaining arguments are ignored.
template <PF_Err (*Handler)(PF_InData*, PF_OutData*)>
PF_Err in_out_only(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*, void*) {
  return Handler(in_data, out_data);
}

// The buffer holds 16 bytes, which is the pthread limit for a thread name, terminator included.
std::string current_thread_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

// The effect's engine starts once for the suite: global set-up before the
// first case, tear-down after the last.
class SequenceSetup : public ::testing::Test {
 protected:
  // Global set-up starts the effect's engine once. The host and the table are static raw pointers,
  // so they outlive every case until TearDownTestSuite.
  static void SetUpTestSuite() {
    host_ = new fxhost::HostServices;
    host_->install<fxhost::AegpRegistry>();
    host_->install<fxhost::Preferences>();
    table_ = new CommandTable;
    table_->add(PF_Cmd_GLOBAL_SETUP, in_out_only<handle_global_setup>);
    table_->add(PF_Cmd_GLOBAL_SETDOWN, in_out_only<handle_global_setdown>);
    table_->add(PF_Cmd_SEQUENCE_SETUP, [](PF_InData* in, PF_OutData* out, PF_ParamDef**,
                                          PF_LayerDef*, void*) {
      // The lambda captures nothing, so it reads the static maker. A case that sets the maker goes
      // through set_up_sequence with it; otherwise the real handler runs.
      return mesh_maker_ ? set_up_sequence(in, out, mesh_maker_) : handle_sequence_setup(in, out);
    });
    table_->add(PF_Cmd_SEQUENCE_RESETUP, in_out_only<handle_sequence_resetup>);
    table_->add(PF_Cmd_SEQUENCE_SETDOWN, in_out_only<handle_sequence_setdown>);
    ASSERT_EQ(host_->call(entry_of(*table_), PF_Cmd_GLOBAL_SETUP).err, PF_Err_NONE);
  }

  static void TearDownTestSuite() {
    EXPECT_EQ(host_->call(entry_of(*table_), PF_Cmd_GLOBAL_SETDOWN).err, PF_Err_NONE);
    // After global tear-down no handle may be live, not even the global record.
    EXPECT_EQ(host_->handles().live_count(), 0u);
    delete table_;
    delete host_;
  }

  void TearDown() override {
    // Each case must dispose of every sequence handle it made; only the global record may still be
    // live, and the real maker is restored for the next case.
    mesh_maker_ = nullptr;
    EXPECT_EQ(host_->handles().live_count(), 1u) << "only the global record may stay";
    EXPECT_TRUE(host_->log().violations().empty());
  }

  struct Result {
    PF_Err err;
    std::string message;
    PF_Handle sequence_data;
  };

  // One sequence command with the instance's handle in the in-data and
  // `present` in the out-data, as a host that carries the last handle over
  // would leave it. Checks that it left no lock and no suite behind.
  static Result call(PF_Cmd command, PF_Handle handle, PF_Handle present = nullptr) {
    PF_InData in = host_->in_data();
    in.sequence_data = handle;
    PF_OutData out{};
    // The global handle is copied into the out-data, and the out-data's sequence handle is preset
    // to `present` before dispatch.
    out.global_data = in.global_data;
    out.sequence_data = present;
    const PF_Err err =
        dispatch_command_guarded(*table_, command, &in, &out, nullptr, nullptr, nullptr);
    // Every handle the command touched must be unlocked again when it returns.
    for (PF_Handle live : host_->handles().live())
      EXPECT_EQ(host_->handles().lock_count(live), 0) << "command " << command;
    EXPECT_TRUE(host_->suites().take_unreleased().empty()) << "command " << command;
    // Returns whatever sequence handle the handler left in the out-data, whether new or the same
    // one.
    return {err, out.return_msg, out.sequence_data};
  }

  static EffectSequenceData& record(PF_Handle handle) {
    // Reads the record through `peek` without locking, so it has to be called again after any
    // command if the host moves unlocked blocks.
    return *static_cast<EffectSequenceData*>(host_->handles().peek(handle));
  }

  // A mesh whose release notes the thread it happened on.
  std::shared_ptr<OndrafelTriangleMesh> traced_mesh() {
    // The deleter records the releasing thread's name, so a case can check that the mesh was
    // destroyed on the render thread.
    return std::shared_ptr<OndrafelTriangleMesh>(new OndrafelTriangleMesh,
                                                 [this](OndrafelTriangleMesh* mesh) {
                                                   released_on_.push_back(current_thread_name());
                                                   delete mesh;
                                                 });
  }

  static fxhost::HostServices* host_;
  static CommandTable* table_;
  // Static so that the capture-free lambda in the table can reach it; TearDown resets it after
  // each case.
  static TriangleMeshMaker mesh_maker_;
  std::vector<std::string> released_on_;
};

fxhost::HostServices* SequenceSetup::host_ = nullptr;
CommandTable* SequenceSetup::table_ = nullptr;
TriangleMeshMaker SequenceSetup::mesh_maker_;

void expect_creation_values(const EffectSequenceData& r) {
  EXPECT_EQ(r.tag, 34610);
  EXPECT_EQ(r.grid.get_cols(), 1);
  EXPECT_EQ(r.grid.get_rows(), 1);
  EXPECT_EQ(r.model_transform.model.m[0], 1.0);
  EXPECT_EQ(r.model_transform.model.m[12], 0.0);
  EXPECT_EQ(r.model_transform.comp_size.width, 0);
  for (int i = 0; i < 16; ++i) {
    // `i % 5 == 0` picks indices 0, 5, 10 and 15, the diagonal of a 4 x 4 matrix stored as 16
    // elements.
    const double identity = i % 5 == 0 ? 1.0 : 0.0;
    EXPECT_EQ(r.camera_projection.m[i], identity) << "projection element " << i;
    EXPECT_EQ(r.camera_view.m[i], identity) << "view element " << i;
  }
  EXPECT_EQ(r.downsample_x, 1.0f);
  EXPECT_EQ(r.downsample_y, 1.0f);
  for (std::int32_t size : {r.render_width, r.render_height, r.comp_width, r.comp_height,
                            r.layer_width, r.layer_height, r.layer_origin_x, r.layer_origin_y})
    EXPECT_EQ(size, 0);
  EXPECT_EQ(r.render_mode, 1);
  EXPECT_EQ(r.backside_shade, 0);
  EXPECT_EQ(r.has_backside_layer, 0);
  EXPECT_EQ(r.has_displace_layer, 0);
  EXPECT_EQ(r.displace_channel, 0);
  EXPECT_TRUE(r.use_alpha_as_mask);
  EXPECT_FALSE(r.polygonal_alpha_clip);
  EXPECT_TRUE(r.premultiply);
  EXPECT_EQ(r.displace_height, 20.0);
  EXPECT_EQ(r.lod_bias, 0.0f);
  EXPECT_EQ(r.alpha_clip_level, 0.5f);
  EXPECT_EQ(r.extrude_thickness, 0.0f);
  EXPECT_EQ(r.subdivisions, 40);
  EXPECT_TRUE(r.adaptive);
  EXPECT_EQ(r.max_iterations, 8);
  EXPECT_EQ(r.tolerance, 0.01f);
  EXPECT_EQ(r.pre_blur, 0.0);
  EXPECT_EQ(r.marquee_rect, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
  EXPECT_TRUE(r.tie_pending);
  EXPECT_TRUE(r.grid_changed);
  // Set-up must create a mesh; every other cache pointer starts null.
  EXPECT_NE(r.triangle_mesh, nullptr);
  EXPECT_EQ(r.height_map_target, nullptr);
  EXPECT_EQ(r.mesh_knots, nullptr);
  EXPECT_EQ(r.nurbs_evaluator, nullptr);
  EXPECT_EQ(r.triangle_evaluator, nullptr);
  EXPECT_EQ(r.poly_clipping_alpha, nullptr);
}

TEST_F(SequenceSetup, SetUpBuildsTheCreationValuesAndTearDownDestroysOnTheRenderThread) {
  mesh_maker_ = [this] { return traced_mesh(); };
  const Result setup = call(PF_Cmd_SEQUENCE_SETUP, nullptr);
  ASSERT_EQ(setup.err, PF_Err_NONE);
  EXPECT_EQ(setup.message, "");
  ASSERT_NE(setup.sequence_data, nullptr);
  expect_creation_values(record(setup.sequence_data));
  // Set-up alone releases no mesh.
  EXPECT_TRUE(released_on_.empty());

  const Result setdown = call(PF_Cmd_SEQUENCE_SETDOWN, setup.sequence_data);
  EXPECT_EQ(setdown.err, PF_Err_NONE);
  EXPECT_EQ(setdown.sequence_data, nullptr);
  EXPECT_FALSE(host_->handles().is_live(setup.sequence_data));
  // Tear-down releases the mesh exactly once, on the thread named tolvek-render.
  EXPECT_EQ(released_on_, std::vector<std::string>{"tolvek-render"});
}

// A host may move a handle's block whenever it is unlocked; the record is
// the instance's own wherever its bytes now lie.
TEST_F(SequenceSetup, ResetupGivesAFreshRecordWhateverTheOldOneHeld) {
  for (const bool moves : {false, true}) {
    SCOPED_TRACE(moves ? "the host moves unlocked blocks" : "blocks stay");
    // Each case runs with and without moving, because a handler that keeps a pointer across an
    // unlock would read the wrong bytes once blocks move.
    host_->handles().move_when_unlocked(moves);
    released_on_.clear();
    mesh_maker_ = [this] { return traced_mesh(); };
    const PF_Handle old = call(PF_Cmd_SEQUENCE_SETUP, nullptr).sequence_data;
    ASSERT_NE(old, nullptr);
    EffectSequenceData& used = record(old);
    // These values all differ from the creation values, so a record that carried them over would
    // fail `expect_creation_values`.
    used.render_width = 960;
    used.tie_pending = false;
    used.grid_changed = false;
    used.subdivisions = 12;
    used.grid.init_lattice(4, 3);
    used.marquee_rect = {1, 2, 3, 4};

    // The old handle is still in the out-data: it is this instance's own
    // record, destroyed on the render thread before its handle goes.
    const Result resetup = call(PF_Cmd_SEQUENCE_RESETUP, old, old);
    ASSERT_EQ(resetup.err, PF_Err_NONE);
    ASSERT_NE(resetup.sequence_data, nullptr);
    // Re-setup disposes the old handle, after its record has been destroyed on the render thread.
    EXPECT_FALSE(host_->handles().is_live(old));
    EXPECT_EQ(released_on_, std::vector<std::string>{"tolvek-render"});
    expect_creation_values(record(resetup.sequence_data));

    EXPECT_EQ(call(PF_Cmd_SEQUENCE_SETDOWN, resetup.sequence_data).err, PF_Err_NONE);
  }
  host_->handles().move_when_unlocked(false);
}

TEST_F(SequenceSetup, AByteCopyInTheOutDataIsDisposedWithoutBeingDestroyed) {
  for (const bool moves : {false, true}) {
    SCOPED_TRACE(moves ? "the host moves unlocked blocks" : "blocks stay");
    host_->handles().move_when_unlocked(moves);
    const PF_Handle original = call(PF_Cmd_SEQUENCE_SETUP, nullptr).sequence_data;
    ASSERT_NE(original, nullptr);
    // `memcpy` copies the shared pointer's bytes without adding an owner, so the copy is not a
    // real holder of the mesh; running its destructor would drop a count that belongs to the
    // original.
    const long mesh_holders = record(original).triangle_mesh.use_count();
    // As a host duplicating an instance would copy it, byte for byte.
    const PF_Handle copy = host_->handles().create(sizeof(EffectSequenceData));
    std::memcpy(host_->handles().peek(copy), host_->handles().peek(original),
                sizeof(EffectSequenceData));

    const Result setup = call(PF_Cmd_SEQUENCE_SETUP, nullptr, copy);
    ASSERT_EQ(setup.err, PF_Err_NONE);
    // The copy's handle is disposed. The unchanged use count on the next line shows its record was
    // never destroyed.
    EXPECT_FALSE(host_->handles().is_live(copy));
    // Destroying the copy would have released the original's mesh under it.
    EXPECT_EQ(record(original).triangle_mesh.use_count(), mesh_holders);

    EXPECT_EQ(call(PF_Cmd_SEQUENCE_SETDOWN, setup.sequence_data).err, PF_Err_NONE);
    // The new record and the original are torn down one after the other; each tear-down releases
    // only what its own record holds.
    EXPECT_EQ(call(PF_Cmd_SEQUENCE_SETDOWN, original).err, PF_Err_NONE);
  }
  host_->handles().move_when_unlocked(false);
}

// The host gives no new handle: the one in the out-data stays the
// instance's, record and all, for its tear-down to dispose; dropped, it
// would be lost with everything the record holds.
TEST_F(SequenceSetup, WithoutANewHandleTheOneInTheOutDataStaysTheInstances) {
  for (const PF_Cmd command : {PF_Cmd_SEQUENCE_SETUP, PF_Cmd_SEQUENCE_RESETUP}) {
    SCOPED_TRACE(command);
    const PF_Handle old = call(PF_Cmd_SEQUENCE_SETUP, nullptr).sequence_data;
    ASSERT_NE(old, nullptr);
    record(old).subdivisions = 12;
    // The next new-handle request fails. The command reports internal-struct-damaged, and the old
    // handle stays in the out-data with its record unchanged.
    host_->faults().arm("host_new_handle", 1);
    const Result again = call(command, old, old);
    EXPECT_EQ(again.err, PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(again.sequence_data, old);
    ASSERT_TRUE(host_->handles().is_live(old));
    EXPECT_EQ(record(old).subdivisions, 12);
    // The kept handle is still the instance's own, so its tear-down disposes it and the record's
    // contents with it.
    EXPECT_EQ(call(PF_Cmd_SEQUENCE_SETDOWN, old).err, PF_Err_NONE);
  }
}

// A set-up that fails before the handle in the out-data is given up leaves
// it there, the instance's still, for its tear-down: neither lost with its
// record nor disposed with the record left undestroyed.
TEST_F(SequenceSetup, ASetUpThatFailsBeforeTheOldRecordGoesKeepsIt) {
  const struct {
    const char* name;
    // Picks which lock fails: 1 is the global record and 2 is the old handle, both taken before
    // the old record is given up.
    int nth_lock;  // of the global record, the old handle, the new handle in turn
  } cases[] = {
      {"global record not lockable", 1},
      {"old handle not lockable", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    released_on_.clear();
    mesh_maker_ = [this] { return traced_mesh(); };
    const PF_Handle old = call(PF_Cmd_SEQUENCE_SETUP, nullptr).sequence_data;
    ASSERT_NE(old, nullptr);
    record(old).subdivisions = 12;
    host_->faults().arm("host_lock_handle", 1, c.nth_lock);
    const Result again = call(PF_Cmd_SEQUENCE_RESETUP, old, old);
    // Disarmed before the checks, so the later tear-down's locks succeed.
    host_->faults().disarm_all();
    EXPECT_EQ(again.err, PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_EQ(again.sequence_data, old);
    ASSERT_TRUE(host_->handles().is_live(old));
    EXPECT_EQ(record(old).subdivisions, 12);
    // The failed re-setup must not have destroyed the old record, so its mesh is still unreleased.
    EXPECT_TRUE(released_on_.empty());
    EXPECT_EQ(call(PF_Cmd_SEQUENCE_SETDOWN, old).err, PF_Err_NONE);
    EXPECT_EQ(released_on_, std::vector<std::string>{"tolvek-render"});
  }
}

TEST_F(SequenceSetup, TearDownWithoutAHandleSucceedsAndDoesNothing) {
  // Tear-down with a null handle must change nothing, including the number of live handles.
  const std::size_t live = host_->handles().live_count();
  const Result setdown = call(PF_Cmd_SEQUENCE_SETDOWN, nullptr);
  EXPECT_EQ(setdown.err, PF_Err_NONE);
  EXPECT_EQ(setdown.message, "");
  EXPECT_EQ(host_->handles().live_count(), live);
}

TEST_F(SequenceSetup, AMeshThatCannotBeMadeIsOutOfMemoryWithNoRecordLeft) {
  const struct {
    const char* name;
    TriangleMeshMaker maker;
  } cases[] = {
      {"allocation throws",
       []() -> std::shared_ptr<OndrafelTriangleMesh> { throw std::bad_alloc(); }},
      {"no mesh", [] { return std::shared_ptr<OndrafelTriangleMesh>(); }},
  };
  for (const auto& c : cases) {
    mesh_maker_ = c.maker;
    const Result setup = call(PF_Cmd_SEQUENCE_SETUP, nullptr);
    // A mesh that cannot be made is still reported with no error code: the message says out of
    // memory, and no sequence handle is returned or left live.
    EXPECT_EQ(setup.err, PF_Err_NONE) << c.name;
    EXPECT_EQ(setup.message, "Out of memory.") << c.name;
    EXPECT_EQ(setup.sequence_data, nullptr) << c.name;
    EXPECT_EQ(host_->handles().live_count(), 1u) << c.name;
  }
}

TEST_F(SequenceSetup, WithoutAGlobalRecordSetUpFailsWith512AndKeepsNoHandle) {
  PF_InData in = host_->in_data();
  // Without a global record, set-up fails before it allocates anything, so only the global record
  // remains live.
  in.global_data = nullptr;
  PF_OutData out{};
  EXPECT_EQ(dispatch_command_guarded(*table_, PF_Cmd_SEQUENCE_SETUP, &in, &out, nullptr, nullptr,
                                     nullptr),
            PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(out.sequence_data, nullptr);
  EXPECT_EQ(host_->handles().live_count(), 1u);
}

TEST_F(SequenceSetup, HostMemoryFailuresAre512WithNoHandleLeft) {
  const struct {
    const char* name;
    const char* fault;
    int nth;
  } cases[] = {
      {"no new handle", "host_new_handle", 1},
      {"global record not lockable", "host_lock_handle", 1},
      {"new handle not lockable", "host_lock_handle", 2},
  };
  for (const auto& c : cases) {
    // Each fault hits the nth call of its step; afterwards only the global record may be live, so
    // any new handle made before the failure must have been disposed.
    host_->faults().arm(c.fault, 1, c.nth);
    const Result setup = call(PF_Cmd_SEQUENCE_SETUP, nullptr);
    EXPECT_EQ(setup.err, PF_Err_INTERNAL_STRUCT_DAMAGED) << c.name;
    EXPECT_EQ(setup.sequence_data, nullptr) << c.name;
    EXPECT_EQ(host_->handles().live_count(), 1u) << c.name;
    // Disarmed so the next case's set-up starts with no fault armed.
    host_->faults().disarm_all();
  }
}

}  // namespace
