// Host services without a plug-in: callback slots and effect references.
#include "host/host_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fxhost::HostServices;

// Fills every slot, then expects one host more to throw a HostError whose message names the limit
// of 8.
TEST(HostSlots, MoreHostsThanSlotsAreRefusedClearly) {
  std::vector<std::unique_ptr<HostServices>> hosts;
  while (hosts.size() < static_cast<std::size_t>(fxhost::kHostSlots))
    hosts.push_back(std::make_unique<HostServices>());
  try {
    HostServices one_too_many;
    FAIL() << "no refusal";
  } catch (const fxhost::HostError& e) {
    EXPECT_NE(std::string(e.what()).find("more than 8 hosts"), std::string::npos) << e.what();
  }
  // Destroying one host gives its slot back, so the next construction succeeds.
  hosts.pop_back();
  EXPECT_NO_THROW(HostServices());  // a slot given back serves again
}

TEST(HostSlots, EachHostsCallbacksReachOnlyThatHost) {
  HostServices first;
  HostServices second;
  const PF_InData in_first = first.in_data();
  const PF_InData in_second = second.in_data();
  // Each host gets its own callback entry points, so a call through one host's in-data reaches
  // only that host's handles, suites and log.
  EXPECT_NE(in_first.utils->host_new_handle, in_second.utils->host_new_handle);
  in_second.utils->host_new_handle(16);
  const void* suite = nullptr;
  ASSERT_EQ(in_first.pica_basicP->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &suite),
            kSPNoError);
  EXPECT_EQ(first.handles().live_count(), 0u);
  EXPECT_EQ(second.handles().live_count(), 1u);
  EXPECT_EQ(first.suites().acquisitions(), 1);
  EXPECT_EQ(second.suites().acquisitions(), 0);
  // second never acquired the suite, so its release is refused and logged as a violation. first's
  // acquisition stays open and is reported as unreleased.
  EXPECT_EQ(in_second.pica_basicP->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1),
            kSPSuiteNotFoundError);
  EXPECT_EQ(second.log().violations().size(), 1u);  // released what it never acquired
  EXPECT_EQ(first.suites().take_unreleased().size(), 1u);
}

TEST(HostSlots, AnEffectReferenceNamesItsLiveHostOnly) {
  HostServices host;
  auto gone = std::make_unique<HostServices>();
  // The reference is copied before its host is destroyed, to test lookups that arrive after the
  // host is gone.
  const PF_ProgPtr gone_ref = gone->in_data().effect_ref;
  gone.reset();
  const PF_InData in_data = host.in_data();
  EXPECT_EQ(HostServices::from_effect_ref(in_data.effect_ref), &host);
  EXPECT_EQ(HostServices::from_effect_ref(gone_ref), nullptr);

  PF_ParamDef def{};
  def.param_type = PF_Param_CHECKBOX;
  def.u.bd.u.nameptr = "";
  def.uu.id = 1;
  // A reference whose host is gone resolves to nothing, so the callback refuses it instead of
  // adding to another host.
  EXPECT_EQ(in_data.inter.add_param(gone_ref, -1, &def), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(in_data.inter.add_param(in_data.effect_ref, -1, &def), PF_Err_NONE);
  EXPECT_EQ(host.params().size(), 2u);
}

}  // namespace

namespace {

// The global handle the host holds is what the effect leaves in its out-data;
// an edit of one call's in-data (a test sending no global record, say) stays
// with that call.
TEST(HostCalls, AnEditOfOneCallsGlobalHandleStaysWithThatCall) {
  HostServices host;
  const PF_Handle record = host.handles().create(8);
  // The host takes the effect's out->global_data after the call and passes it into later calls.
  const auto keep = [&](PF_Cmd, PF_InData*, PF_OutData* out, PF_ParamDef*[], PF_LayerDef*, void*) {
    out->global_data = record;
    return PF_Err_NONE;
  };
  PF_Handle seen = nullptr;
  const auto look = [&](PF_Cmd, PF_InData* in, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*) {
    seen = in->global_data;
    return PF_Err_NONE;
  };
  host.call(keep, PF_Cmd_GLOBAL_SETUP);
  // The last argument edits only this call's in-data, so look sees nullptr here. The next call
  // sees the record again, which shows the edit did not persist.
  host.call(look, PF_Cmd_SEQUENCE_SETUP, nullptr, nullptr, nullptr,
            [](PF_InData& in) { in.global_data = nullptr; });
  EXPECT_EQ(seen, nullptr);
  host.call(look, PF_Cmd_GLOBAL_SETDOWN);
  EXPECT_EQ(seen, record);
  // The test created the record, so it disposes of it.
  host.handles().dispose(record);
}

}  // namespace
