/*
 * Implements TestHost: heap handles counted in one process-wide atomic, bounded sprintf and
 * strcpy, and the add_param and register_ui entry points. Those entry points route back to the
 * owning TestHost through effect_ref. The constructor fills the utility table and in-data, so code
 * under test can be called with in_data() directly. ParamRegistry frees the handles it holds
 * through the same dispose_handle, which keeps the live count balanced.
 */
#include "test_host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Shared by every TestHost instance; live_handles reports it.
std::atomic<int> live_handle_count{0};

// The handle points at the first member, the block's data pointer.
struct HandleBlock {
  void* data;
  A_u_long size;
};

PF_Handle new_handle(A_u_long size) {
  // A zero size still asks calloc for one byte, while size records 0. The handle is the address of
  // data, the block's first member, so dispose_handle and handle_size can cast it back to the
  // block.
  auto* block = new HandleBlock{std::calloc(size ? size : 1, 1), size};
  ++live_handle_count;
  return &block->data;
}
// Locking is a plain dereference with no count kept, so unlocking has nothing to undo.
void* lock_handle(PF_Handle h) { return h ? *h : nullptr; }
void unlock_handle(PF_Handle) {}
void dispose_handle(PF_Handle h) {
  if (!h) return;
  auto* block = reinterpret_cast<HandleBlock*>(h);
  std::free(block->data);
  delete block;
  --live_handle_count;
}
A_u_long handle_size(PF_Handle h) { return h ? reinterpret_cast<HandleBlock*>(h)->size : 0; }

A_long bounded_sprintf(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Returns vsnprintf's count, which is size or more when the output was cut.
  const int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}
A_long bounded_strcpy(char* dst, std::size_t size, const char* src) {
  if (size == 0) return 0;
  // Copies at most size-1 bytes and always terminates. With size 4 and "hello" it writes "hel" and
  // returns 3.
  const std::size_t n = strnlen(src, size - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
  return static_cast<A_long>(n);
}

// effect_ref carries the TestHost pointer stored by the constructor.
TestHost* host_of(PF_ProgPtr effect_ref) { return reinterpret_cast<TestHost*>(effect_ref); }

}  // namespace

// The registry's disposer ignores the index and frees the handle through this file's
// dispose_handle.
TestHost::TestHost() : registry_([](std::size_t, PF_Handle h) { dispose_handle(h); }) {
  utils_.host_new_handle = new_handle;
  utils_.host_lock_handle = lock_handle;
  utils_.host_unlock_handle = unlock_handle;
  utils_.host_dispose_handle = dispose_handle;
  utils_.host_get_handle_size = handle_size;
  utils_.sprintf = bounded_sprintf;
  utils_.strcpy = bounded_strcpy;
  in_data_.utils = &utils_;
  in_data_.inter.add_param = add_param;
  in_data_.inter.register_ui = register_ui;
  // Lets the static callbacks find this host. Copying is deleted and no move is declared, so the
  // stored pointer stays valid for the object's life.
  in_data_.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
}

TestHost::~TestHost() = default;

int TestHost::live_handles() { return live_handle_count; }

PF_Err TestHost::add_param(PF_ProgPtr effect_ref, A_long index, PF_ParamDefPtr def) {
  TestHost* host = host_of(effect_ref);
  // Counted before forwarding, so refused calls count too.
  ++host->add_param_calls_;
  return host->registry_.add_param(index, def);
}

PF_Err TestHost::register_ui(PF_ProgPtr effect_ref, PF_CustomUIInfo* info) {
  TestHost* host = host_of(effect_ref);
  // A set refusal answers before the registry sees the info, so nothing is recorded.
  if (host->register_ui_refusal_ != PF_Err_NONE) return host->register_ui_refusal_;
  return host->registry_.register_ui(info);
}
