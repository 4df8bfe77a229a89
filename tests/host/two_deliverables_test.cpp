// Both deliverables loaded in one process, each on a host of its own, with
// their commands interleaved: each answers as itself and shares nothing with
// the other.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/composition/applied_effect.h"
#include "host/composition/layer_defaults.h"
#include "host/host.h"
#include "support/golden_param_table.h"
#include "support/thread_count.h"

namespace {

// The preferences section both deliverables register under; each host's preferences must hold its
// own effect's name there and not the other's.
constexpr const char* kSection = "EffectsCompatability -- Effect MP Compatible 6";

// The first two 32-bit fields of a deliverable's global data block, in the order the deliverable
// lays them out: its parameter count, then the AEGP plugin id it was given.
struct GlobalRecordHead {
  std::int32_t param_count;
  std::int32_t aegp_plugin_id;
};

// Copies the head only when the global data handle is non-null and its block holds at least 8
// bytes; otherwise it returns zeros, so the count checks fail rather than read past the block.
GlobalRecordHead global_record_head(fxhost::Host& host) {
  GlobalRecordHead head{};
  const PF_Handle handle = host.out_data().global_data;
  if (handle && host.handles().size_of(handle) >= sizeof head)
    std::memcpy(&head, host.handles().peek(handle), sizeof head);
  return head;
}

// Everything in the ABOUT message before the first '\r'; with no '\r', find returns npos and
// substr keeps the whole message.
std::string product_line(fxhost::Host& host) {
  const std::string message = host.call(PF_Cmd_ABOUT).message;
  return message.substr(0, message.find('\r'));
}

// The resources are local copies, so blanking them leaves each library's own resource as it was.
TEST(TwoDeliverables, ResourcesDifferOnlyInTheirNames) {
  fxhost::Host ondrafel(ONDRAFEL_PLUGIN);
  fxhost::Host kalivrant(KALIVRANT_PLUGIN);
  PF_PluginResource a = ondrafel.library().resource();
  PF_PluginResource b = kalivrant.library().resource();
  EXPECT_STREQ(a.name, "Tolvek Ondrafel Pro");
  EXPECT_STREQ(b.name, "Tolvek Kalivrant");
  EXPECT_STREQ(b.match_name, "Tolvek Kalivrant");
  // Whole arrays are zeroed, not just the strings, so bytes left after each terminator cannot make
  // the structs differ in the byte comparison below.
  std::memset(a.name, 0, sizeof a.name);
  std::memset(b.name, 0, sizeof b.name);
  std::memset(a.match_name, 0, sizeof a.match_name);
  std::memset(b.match_name, 0, sizeof b.match_name);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// Commands alternate between the hosts, and the order flips between steps, so state shared between
// the two libraries would show as one answering with the other's count, name or preferences.
TEST(TwoDeliverables, InterleavedCallsEachAnswerAsItself) {
  fxhost::Host ondrafel(ONDRAFEL_PLUGIN);
  fxhost::Host kalivrant(KALIVRANT_PLUGIN);

  EXPECT_EQ(product_line(kalivrant), "Kalivrant AE V1.1 CS6");
  EXPECT_EQ(product_line(ondrafel), "Ondrafel Pro Version 2.1 CS6");

  ASSERT_EQ(ondrafel.setup_params().err, 0);
  ASSERT_EQ(kalivrant.setup_params().err, 0);
  EXPECT_EQ(ondrafel.out_data().num_params, 214);
  EXPECT_EQ(kalivrant.out_data().num_params, 225);
  expect_params_match_golden(ondrafel.params());
  expect_params_match(kalivrant.params(), golden_kalivrant_param_table());

  // Beyond this the hosts hold only the default grids of the declarations.
  const std::size_t ondrafel_handles = ondrafel.handles().live_count();
  // Taken before global setup so that, after global setdown, each host is back to exactly these
  // counts.
  const std::size_t kalivrant_handles = kalivrant.handles().live_count();
  ASSERT_EQ(kalivrant.call(PF_Cmd_GLOBAL_SETUP).err, 0);
  ASSERT_EQ(ondrafel.call(PF_Cmd_GLOBAL_SETUP).err, 0);
  // The count recorded at global setup matches what setup_params reported: 214 and 225.
  EXPECT_EQ(global_record_head(ondrafel).param_count, 214);
  EXPECT_EQ(global_record_head(kalivrant).param_count, 225);
  EXPECT_EQ(ondrafel.aegp().name_of(global_record_head(ondrafel).aegp_plugin_id),
            "Tolvek Ondrafel Pro");
  EXPECT_EQ(kalivrant.aegp().name_of(global_record_head(kalivrant).aegp_plugin_id),
            "Tolvek Kalivrant");
  EXPECT_TRUE(ondrafel.preferences().has(kSection, "Tolvek Ondrafel Pro"));
  EXPECT_FALSE(ondrafel.preferences().has(kSection, "Tolvek Kalivrant"));
  EXPECT_TRUE(kalivrant.preferences().has(kSection, "Tolvek Kalivrant"));
  EXPECT_FALSE(kalivrant.preferences().has(kSection, "Tolvek Ondrafel Pro"));

  EXPECT_EQ(product_line(ondrafel), "Ondrafel Pro Version 2.1 CS6");
  ASSERT_EQ(kalivrant.setup_params().err, 0);
  EXPECT_EQ(kalivrant.out_data().num_params, 225);
  ASSERT_EQ(ondrafel.setup_params().err, 0);
  EXPECT_EQ(ondrafel.out_data().num_params, 214);

  // Setdown for each must free every handle that global setup and the repeated parameter setups
  // allocated.
  EXPECT_EQ(ondrafel.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  EXPECT_EQ(kalivrant.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  EXPECT_EQ(ondrafel.handles().live_count(), ondrafel_handles);
  EXPECT_EQ(kalivrant.handles().live_count(), kalivrant_handles);
  EXPECT_TRUE(ondrafel.log().violations().empty());
  EXPECT_TRUE(kalivrant.log().violations().empty());
}

// What an instance's set-up, with the interface update that follows it,
// leaves hidden: the groups whose own streams carry the flag, by name, and
// every index the panel no longer shows.
struct Hidden {
  std::vector<std::string> groups;
  std::vector<PF_ParamIndex> not_shown;
};

// Puts one solid on layer 0, runs global setup and parameter setup, then applies the effect. The
// scope ends the AppliedEffect before GLOBAL_SETDOWN. Indices are checked from 1, so index 0 is
// never reported.
Hidden hidden_after_set_up(fxhost::Host& host) {
  fxhost::Composition comp;
  comp.layers.push_back(fxhost::make_layer(comp, fxhost::LayerKind::kSolid, "Sheet"));
  comp.effect_layer = 0;
  host.composition().set_composition(comp);
  Hidden hidden;
  EXPECT_EQ(host.call(PF_Cmd_GLOBAL_SETUP).err, 0);
  EXPECT_EQ(host.setup_params().err, 0);
  {
    fxhost::AppliedEffect effect(host.services(), host.library().entry_point(), host.arbitrary());
    EXPECT_EQ(effect.set_up().err, 0);
    const fxhost::ParamRegistry& params = host.params();
    // Only group-start parameters whose stream carries the HIDDEN bit are reported by name. Hidden
    // plain parameters appear only in not_shown.
    for (const auto& [index, flags] : host.composition().effect_stream_flags())
      if ((flags & AEGP_DynStreamFlag_HIDDEN) &&
          params.at(std::size_t(index)).def().param_type == PF_Param_GROUP_START)
        hidden.groups.push_back(params.at(std::size_t(index)).name());
    for (std::size_t index = 1; index < params.size(); ++index)
      if (!host.composition().effect_stream_shown(PF_ParamIndex(index)))
        hidden.not_shown.push_back(PF_ParamIndex(index));
  }
  EXPECT_EQ(host.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  EXPECT_TRUE(host.log().violations().empty());
  return hidden;
}

// Ranges are inclusive: {{5, 23}} gives the 19 indices 5 to 23. An empty list, or a range with
// first above last, adds nothing.
std::vector<PF_ParamIndex> indices_in(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<PF_ParamIndex> indices;
  for (auto [first, last] : ranges)
    for (int i = first; i <= last; ++i) indices.push_back(i);
  return indices;
}

TEST(TwoDeliverables, OnlyTheSecondHidesItsGridEditingGroupsOnTheInterfaceUpdate) {
  fxhost::Host ondrafel(ONDRAFEL_PLUGIN);
  fxhost::Host kalivrant(KALIVRANT_PLUGIN);
  const Hidden by_kalivrant = hidden_after_set_up(kalivrant);
  const Hidden by_ondrafel = hidden_after_set_up(ondrafel);
  EXPECT_EQ(by_kalivrant.groups,
            (std::vector<std::string>{"Grid", "Editing Controls", "Auto Tangents",
                                      "Grid Control Points", "Row 0", "Row 1", "Row 2", "Row 3",
                                      "Row 4", "Grid and Controls Colors"}));
  // In all, 19 + 87 + 7 = 113 indices are hidden.
  EXPECT_EQ(by_kalivrant.not_shown, indices_in({{5, 23}, {45, 131}, {185, 191}}));
  EXPECT_EQ(by_ondrafel.groups, std::vector<std::string>{});
  EXPECT_EQ(by_ondrafel.not_shown, std::vector<PF_ParamIndex>{});
}

TEST(TwoDeliverables, EachRunsItsOwnRenderThreadAndOutlivesTheOther) {
  const int threads_before = settled_thread_count(0);
  auto ondrafel = std::make_unique<fxhost::Host>(ONDRAFEL_PLUGIN);
  fxhost::Host kalivrant(KALIVRANT_PLUGIN);
  ASSERT_EQ(ondrafel->call(PF_Cmd_GLOBAL_SETUP).err, 0);
  // Each GLOBAL_SETUP starts exactly one more thread, the deliverable's render thread.
  EXPECT_EQ(count_threads(), threads_before + 1);
  ASSERT_EQ(kalivrant.call(PF_Cmd_GLOBAL_SETUP).err, 0);
  EXPECT_EQ(count_threads(), threads_before + 2);

  // The first one stops and its library goes away while the other runs on.
  EXPECT_EQ(ondrafel->call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  // Setdown alone brings the count back to one above the start, before the library is unloaded by
  // reset.
  EXPECT_EQ(settled_thread_count(threads_before + 1), threads_before + 1);
  ondrafel.reset();
  // Kalivrant's global record, ABOUT answer and parameters are unchanged after the other library
  // has gone.
  EXPECT_EQ(global_record_head(kalivrant).param_count, 225);
  EXPECT_EQ(product_line(kalivrant), "Kalivrant AE V1.1 CS6");
  ASSERT_EQ(kalivrant.setup_params().err, 0);
  expect_params_match(kalivrant.params(), golden_kalivrant_param_table());

  // The one handle Kalivrant's grid declaration leaves live. Setdown must free everything else and
  // end its render thread, which returns the count to the start.
  const std::size_t declared_grid = 1;
  EXPECT_EQ(kalivrant.call(PF_Cmd_GLOBAL_SETDOWN).err, 0);
  EXPECT_EQ(settled_thread_count(threads_before), threads_before);
  EXPECT_EQ(kalivrant.handles().live_count(), declared_grid);
  EXPECT_TRUE(kalivrant.log().violations().empty());
}

}  // namespace
