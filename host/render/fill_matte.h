#pragma once
// "PF Fill Matte Suite" version 2: fills a world the effect may write, or a
// rectangle of it, with one colour at the world's own depth. A fill of the
// wrong depth, or of a world the host lent only for reading, is refused as a
// broken rule.
#include "sdk/pf_fill_matte_suite.h"

namespace fxhost {

class HostServices;

class FillMatte {
 public:
  explicit FillMatte(HostServices& host);
  FillMatte(const FillMatte&) = delete;
  FillMatte& operator=(const FillMatte&) = delete;

 private:
  PF_FillMatteSuite2 suite_;
};

}  // namespace fxhost
