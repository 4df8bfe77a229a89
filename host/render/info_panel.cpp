/*
 * Collects the lines an effect draws into the info panel, under a mutex so renders on several
 * threads can add to it. The suite function carries no effect reference, so each host slot gets
 * its own instantiation, which finds this panel through that slot.
 */
#include "host/render/info_panel.h"

#include "host/host_services.h"
#include "sdk/pf_adv_app_suite.h"

namespace fxhost {

namespace {
// The suite's function carries no effect reference: one per host slot.
template <int Slot>
PF_Err info_draw_text(const A_char* line1, const A_char* line2) {
  return HostSlot::of_callback(Slot).area<InfoPanel>().draw_text(line1, line2);
}

PF_AdvAppSuite2 suite_of_slot(int slot) {
  // for_slot turns the runtime slot into a compile-time constant, so the matching instantiation's
  // address goes into this host's suite.
  return for_slot(slot, [](auto s) {
    PF_AdvAppSuite2 suite{};
    suite.PF_InfoDrawText = info_draw_text<decltype(s)::value>;
    return suite;
  });
}
}  // namespace

InfoPanel::InfoPanel(HostServices& host) : host_(host), suite_(suite_of_slot(host.slot())) {
  host.suites().serve(kPFAdvAppSuite, kPFAdvAppSuiteVersion2, &suite_);
}

PF_Err InfoPanel::draw_text(const A_char* line1, const A_char* line2) {
  if (auto code = host_.faults().take("PF_InfoDrawText")) return *code;
  if (!line1 || !line2) {
    host_.log().violation("PF_InfoDrawText was given a null line");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.emplace_back(line1, line2);
  return PF_Err_NONE;
}

std::vector<InfoPanel::Lines> InfoPanel::shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

void InfoPanel::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.clear();
}

}  // namespace fxhost
