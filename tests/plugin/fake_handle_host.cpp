/*
 * Fakes the host's memory-handle callbacks and records misuse. The constructor points the five
 * utility callbacks at static functions and makes itself the active_ fake. Each handle is the
 * address of a Block's data pointer in a std::list, so handles stay valid as blocks are added.
 * Disposed blocks are kept and marked rather than erased, so later use can be told apart from a
 * handle that was never allocated. misuse() then adds lock, leak and double-ownership checks to
 * the faults recorded along the way.
 */
#include "fake_handle_host.h"

#include <cstdlib>
#include <cstring>

// The static callbacks have no object argument, so they reach the fake through this pointer.
FakeHandleHost* FakeHandleHost::active_ = nullptr;

FakeHandleHost::FakeHandleHost() {
  utils_.host_new_handle = &new_handle;
  utils_.host_lock_handle = &lock_handle;
  utils_.host_unlock_handle = &unlock_handle;
  utils_.host_dispose_handle = &dispose_handle;
  utils_.host_get_handle_size = &handle_size;
  in_data_.utils = &utils_;
  active_ = this;
}

FakeHandleHost::~FakeHandleHost() {
  for (Block& block : blocks_) std::free(block.data);
  active_ = nullptr;
}

PF_Handle FakeHandleHost::allocate(std::size_t size) {
  Block& block = blocks_.emplace_back();
  // A zero-size request still mallocs one byte so the handle's data is non-null; the memset then
  // writes no bytes.
  block.data = std::malloc(size ? size : 1);
  std::memset(block.data, 0xCD, size);  // the host does not clear new memory
  block.size = size;
  // The handle is the address of the block's data pointer, so dereferencing it once gives the
  // memory, as a host handle does.
  return &block.data;
}

const FakeHandleHost::Block* FakeHandleHost::find_quiet(PF_Handle handle) const {
  for (const Block& block : blocks_)
    if (&block.data == handle) return &block;
  return nullptr;
}

// An unknown handle records a fault and returns null. A disposed handle also records one and
// returns null, so callers never touch freed memory.
FakeHandleHost::Block* FakeHandleHost::find(PF_Handle handle, const char* operation) {
  Block* block = const_cast<Block*>(find_quiet(handle));
  if (!block) {
    faults_.push_back(std::string(operation) + " of a handle never allocated");
  } else if (block->disposed) {
    faults_.push_back(std::string(operation) + " of a disposed handle");
    return nullptr;
  }
  return block;
}

void* FakeHandleHost::data(PF_Handle handle) const {
  const Block* block = find_quiet(handle);
  return block ? block->data : nullptr;
}

std::size_t FakeHandleHost::size(PF_Handle handle) const {
  const Block* block = find_quiet(handle);
  return block ? block->size : 0;
}

std::vector<std::string> FakeHandleHost::misuse(const std::set<PF_Handle>& host_holds) const {
  std::vector<std::string> found = faults_;
  for (const Block& block : blocks_) {
    if (block.locks != 0) found.push_back("a handle is still locked");
    const bool held = host_holds.count(const_cast<PF_Handle>(&block.data)) != 0;
    // A block that is live and not held by the host has leaked; one disposed while the host still
    // holds it was taken from the host.
    if (!block.disposed && !held) found.push_back("a handle leaked");
    if (block.disposed && held) found.push_back("a handle the host holds was disposed");
  }
  return found;
}

PF_Handle FakeHandleHost::new_handle(A_u_long size) {
  // While refuse_new is set, every allocation fails with null; nothing is recorded.
  if (active_->refuse_new) return nullptr;
  return active_->allocate(size);
}

void* FakeHandleHost::lock_handle(PF_Handle handle) {
  Block* block = active_->find(handle, "lock");
  // find runs first, so a bad handle records its fault even when the lock would be refused anyway;
  // refused locks neither count nor take a lock.
  if (!block || active_->refuse_lock_of.count(handle)) return nullptr;
  ++block->locks;
  ++active_->locks_taken_;
  return block->data;
}

void FakeHandleHost::unlock_handle(PF_Handle handle) {
  Block* block = active_->find(handle, "unlock");
  if (!block) return;
  if (block->locks == 0)
    active_->faults_.push_back("unlock of a handle not locked");
  else
    --block->locks;
}

void FakeHandleHost::dispose_handle(PF_Handle handle) {
  Block* block = active_->find(handle, "dispose");
  if (!block) return;
  if (block->locks != 0) active_->faults_.push_back("dispose of a locked handle");
  // The block stays in the list, marked disposed, so a second dispose or a later lock is caught as
  // use of a disposed handle.
  std::free(block->data);
  block->data = nullptr;
  block->disposed = true;
}

A_u_long FakeHandleHost::handle_size(PF_Handle handle) {
  Block* block = active_->find(handle, "size");
  return block ? static_cast<A_u_long>(block->size) : 0;
}
