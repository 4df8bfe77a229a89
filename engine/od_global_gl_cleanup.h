#pragma once
// Job that ends an effect instance's record on the render thread, so that
// every GPU object it holds is released where the context is current. The
// record's memory belongs to the host's handle and is not freed here.

namespace tolvek {

template <class SequenceData>
class ODGlobalGLCleanUp {
 public:
  explicit ODGlobalGLCleanUp(SequenceData* record) : record_(record) {}

  template <class Engine>
  void operator()(Engine&) const {
    record_->~SequenceData();
  }

 private:
  SequenceData* record_;
};

}  // namespace tolvek
