#pragma once
// Aborting a render: the object renderers poll, and the exception an abort
// travels in (deliberately not a std::exception).

namespace tolvek {

class IAbort {
 public:
  virtual ~IAbort() = default;
  virtual void poll() = 0;
  virtual bool is_aborted() = 0;
  virtual bool query_flag(int done, int total) = 0;
  virtual void report_progress(int done, int total) = 0;
};

class NeverAbort final : public IAbort {
 public:
  void poll() override {}
  bool is_aborted() override { return false; }
  bool query_flag(int, int) override { return false; }
  void report_progress(int, int) override {}
};

class IAbortException {
 public:
  virtual ~IAbortException() = default;
  virtual int get_code() const = 0;
};

class SimpleAbortException final : public IAbortException {
 public:
  explicit SimpleAbortException(int code) : code_(code) {}
  int get_code() const override { return code_; }

 private:
  int code_;
};

}  // namespace tolvek
