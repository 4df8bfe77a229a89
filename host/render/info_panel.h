#pragma once
// The host's info panel: the two lines of text the effect shows there
// through "PF AE Adv App Suite" version 2, kept in the order they came.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sdk/pf_adv_app_suite.h"

namespace fxhost {

class HostServices;

class InfoPanel {
 public:
  using Lines = std::pair<std::string, std::string>;

  explicit InfoPanel(HostServices& host);
  InfoPanel(const InfoPanel&) = delete;
  InfoPanel& operator=(const InfoPanel&) = delete;

  // Every pair of lines shown so far.
  std::vector<Lines> shown() const;
  // Forgets them (a new frame).
  void clear();

  PF_Err draw_text(const A_char* line1, const A_char* line2);

 private:
  HostServices& host_;
  PF_AdvAppSuite2 suite_;
  mutable std::mutex mutex_;
  std::vector<Lines> shown_;
};

}  // namespace fxhost
