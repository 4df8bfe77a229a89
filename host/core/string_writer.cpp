/*
 * Backs the host's string-writing callbacks. Each write first consults the fault injector and
 * refuses null pointers and a zero size. Then room cuts the plug-in's declared size at the end of
 * any registered host buffer the destination falls in.
 */
#include "host/core/string_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace fxhost {

void StringWriter::add_region(char* begin, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  regions_.push_back({begin, size});
}

void StringWriter::remove_region(char* begin) {
  std::lock_guard<std::mutex> lock(mutex_);
  regions_.erase(std::remove_if(regions_.begin(), regions_.end(),
                                [begin](const Region& r) { return r.begin == begin; }),
                 regions_.end());
}

std::size_t StringWriter::room(const char* function, char* dst, std::size_t dst_size) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Region& r : regions_) {
    // Pointer comparison across unrelated objects is unspecified; std::less
    // gives a total order.
    std::less<const char*> before;
    // The first region holding dst decides. For a 64-byte region with dst at its byte 60, left is
    // 4, so a declared size of 10 is logged and cut to 4.
    if (!before(dst, r.begin) && before(dst, r.begin + r.size)) {
      const std::size_t left = static_cast<std::size_t>(r.begin + r.size - dst);
      if (dst_size > left) {
        log_.violation(std::string(function) + " declared " + std::to_string(dst_size) +
                       " bytes where only " + std::to_string(left) + " remain");
        return left;
      }
      break;
    }
  }
  return dst_size;
}

int StringWriter::vformat(const char* function, char* dst, std::size_t dst_size, const char* format,
                          std::va_list args) {
  if (faults_.take(function)) return -1;
  if (!dst || !format || dst_size == 0) return -1;
  const std::size_t n = room(function, dst, dst_size);
  return std::vsnprintf(dst, n, format, args);
}

int StringWriter::copy(const char* function, char* dst, std::size_t dst_size, const char* src) {
  if (faults_.take(function)) return -1;
  if (!dst || !src || dst_size == 0) return -1;
  const std::size_t n = room(function, dst, dst_size);
  // n is at least 1 here, so at most n - 1 bytes are copied and the NUL always fits. The result is
  // the copied length, not the source's length.
  const std::size_t len = strnlen(src, n - 1);
  std::memcpy(dst, src, len);
  dst[len] = '\0';
  return static_cast<int>(len);
}

}  // namespace fxhost
