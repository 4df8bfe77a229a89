#pragma once
// The host's string writers (utility callbacks and "PF ANSI Suite"). Each is
// bounded twice: by the size the plug-in passes and, when the destination
// lies in a buffer the host handed out, by that buffer's end.
#include <cstdarg>
#include <cstddef>
#include <mutex>
#include <vector>

#include "host/core/fault_injector.h"
#include "host/core/rule_log.h"

namespace fxhost {

class StringWriter {
 public:
  StringWriter(RuleLog& log, FaultInjector& faults) : log_(log), faults_(faults) {}

  // Buffers the host owns and lends to the plug-in (return messages).
  void add_region(char* begin, std::size_t size);
  void remove_region(char* begin);

  int vformat(const char* function, char* dst, std::size_t dst_size, const char* format,
              std::va_list args);
  int copy(const char* function, char* dst, std::size_t dst_size, const char* src);

 private:
  // The size the write may use: dst_size cut at the end of a known region.
  std::size_t room(const char* function, char* dst, std::size_t dst_size);

  RuleLog& log_;
  FaultInjector& faults_;
  std::mutex mutex_;
  struct Region {
    char* begin;
    std::size_t size;
  };
  std::vector<Region> regions_;
};

}  // namespace fxhost
