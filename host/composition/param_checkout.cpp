/*
 * Serves the effect's checkout_param and checkin_param for one instance while it lives,
 * registering itself with the host. Each checkout is converted into composition time, built by
 * param_at (plus the layer's pixels) and recorded by the address of the effect's definition,
 * together with any handle the host made and the calling thread. checkin and check_command release
 * those records; the mutex guards held_ and total_ against commands running on several threads.
 */
#include "host/composition/param_checkout.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host/composition/param_array.h"

namespace fxhost {

ParamCheckout::ParamCheckout(HostServices& host, EffectInstance& instance,
                             CompositionHost& composition, ArbitraryData& arbitrary)
    : host_(host), instance_(instance), composition_(composition), arbitrary_(arbitrary) {
  host_.serve_checkout(this);
}

ParamCheckout::~ParamCheckout() {
  // Only unregisters when it is still the registered server, so it never removes a server that
  // replaced it.
  if (host_.checkout_server() == this) host_.serve_checkout(nullptr);
  for (const auto& entry : held_) release(entry.second);
}

void ParamCheckout::release(const Held& held) {
  if (held.owned) arbitrary_.dispose(static_cast<int>(held.index), held.owned);
}

PF_Err ParamCheckout::checkout(A_long index, A_long time, A_long time_step, A_u_long time_scale,
                               PF_ParamDef* param) {
  if (index < 0 || std::size_t(index) >= instance_.size() || time_scale == 0) {
    host_.log().violation("checkout_param of parameter " + std::to_string(index) + " at time " +
                          std::to_string(time) + "/" + std::to_string(time_scale) +
                          ", which the host cannot give");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  (void)time_step;  // the value is the one at the instant asked for
  const auto [comp_scale, comp_step] = composition_.read(
      [](const Composition& c) { return std::pair(c.time_scale(), c.time_step()); });
  // For example, time 30 at scale 30 with a composition scale of 600 gives 600; with a composition
  // step of 20, that is frame 30.
  const double comp_time = double(time) * comp_scale / time_scale;
  const double frame = comp_time / comp_step;
  PF_Handle owned = nullptr;
  // The composition time is rounded to whole units, while the fractional frame is kept for
  // expressions.
  PF_ParamDef def = param_at(instance_, composition_, std::size_t(index),
                             A_long(std::llround(comp_time)), frame, owned);
  // Unlike the command's own array, every layer parameter checked out here receives its pixels.
  if (def.param_type == PF_Param_LAYER)
    def.u.ld = layer_param_world(composition_, std::size_t(index), def.u.ld);
  std::lock_guard<std::mutex> lock(mutex_);
  auto [at, fresh] =
      held_.emplace(param, Held{std::size_t(index), owned, std::this_thread::get_id()});
  // The same definition checked out twice: the host-made handle of the earlier checkout is
  // released before the record is replaced.
  if (!fresh) {
    host_.log().violation("checkout_param of parameter " + std::to_string(index) +
                          " into a definition still checked out");
    release(at->second);
    at->second = Held{std::size_t(index), owned, std::this_thread::get_id()};
  }
  *param = def;
  // Counts each successful checkout, including those that replaced a record.
  ++total_;
  return PF_Err_NONE;
}

PF_Err ParamCheckout::checkin(PF_ParamDef* param) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = held_.find(param);
  if (found == held_.end()) {
    host_.log().violation("checkin_param of a parameter the host did not check out");
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  release(found->second);
  held_.erase(found);
  return PF_Err_NONE;
}

// Takes only the current thread's records, leaving those of commands running on other threads.
// Logging and releasing happen after the lock is released.
void ParamCheckout::check_command(const std::string& command) {
  std::vector<Held> left;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = held_.begin(); it != held_.end();) {
      if (it->second.thread != std::this_thread::get_id()) {
        ++it;
        continue;
      }
      left.push_back(it->second);
      it = held_.erase(it);
    }
  }
  for (const Held& held : left) {
    host_.log().violation(command + " did not check in parameter " + std::to_string(held.index));
    release(held);
  }
}

int ParamCheckout::total() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return total_;
}

std::size_t ParamCheckout::outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return held_.size();
}

}  // namespace fxhost
