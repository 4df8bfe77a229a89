#pragma once

#include <memory>
#include <string>

#include "engine/bindable.h"
#include "engine/parameter.h"

namespace tolvek {

class IProgram : public IBindable {
 public:
  virtual bool validate() = 0;
  // Throws GlUnknownShaderParameter for a name the program does not have.
  virtual std::shared_ptr<IParameter> get_uniform(const std::string& name) = 0;
  virtual bool query_flag_a() = 0;
  virtual bool query_flag_b() = 0;
  // False also for a declared uniform the compiler removed as unused.
  virtual bool has_uniform(const std::string& name) = 0;
};

}  // namespace tolvek
