/*
 * An interface for objects bound and unbound through two virtual calls.
 */
#pragma once

namespace tolvek {

class IBindable {
 public:
  virtual ~IBindable() = default;
  virtual void bind() = 0;
  virtual void unbind() = 0;
};

}  // namespace tolvek
