/*
 * Emulates movable memory handles for plug-ins. Each handle is the address of its block's data
 * pointer, so the plug-in dereferences it to reach the bytes while the table can relocate them.
 * One mutex guards all state. Locks are counted per block and per thread. A handle can be set to
 * refuse locks, with its contents snapshotted and compared later to catch writes. Blocks can also
 * be moved at their last unlock to expose stale pointers.
 */
#include "host/core/handle_table.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace fxhost {

namespace {
// New blocks are filled with a pattern, not zeros: a plug-in that reads memory
// it never wrote sees nonsense rather than a lucky zero.
constexpr unsigned char kFreshFill = 0xA5;
// What a moved block leaves behind before the memory is freed.
constexpr unsigned char kLeftBehindFill = 0xDD;

std::string describe(PF_Handle h) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", static_cast<void*>(h));
  return text;
}
}  // namespace

HandleTable::~HandleTable() = default;

HandleTable::Block* HandleTable::find(PF_Handle h) const {
  auto it = blocks_.find(h);
  return it == blocks_.end() ? nullptr : it->second.get();
}

PF_Handle HandleTable::create(std::size_t size) {
  auto block = std::make_unique<Block>();
  // A zero-size request still gets one byte so the handle has a real pointer, while size keeps the
  // requested 0.
  block->storage.reset(new (std::nothrow) unsigned char[size ? size : 1]);
  if (!block->storage) return nullptr;
  std::memset(block->storage.get(), kFreshFill, size ? size : 1);
  block->data = block->storage.get();
  block->size = size;
  block->locks = 0;
  // The handle points into the heap Block, which the unique_ptr keeps at a fixed address whatever
  // the map does.
  PF_Handle h = &block->data;
  // Allocation and filling happen before the lock is taken, which keeps the critical section
  // short.
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_.emplace(h, std::move(block));
  return h;
}

void* HandleTable::lock(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = find(h);
  if (!b) {
    log_.violation("lock of unknown handle " + describe(h));
    return nullptr;
  }
  // A refused lock still snapshots the current bytes, so a later lock or dispose can tell whether
  // the plug-in wrote through an old pointer.
  if (unlockable_.count(h)) {
    remember_refused(h, *b);
    return nullptr;
  }
  check_refused(h, *b);
  ++b->locks;
  ++locks_taken_;
  // Balance is keyed by thread, so each thread's unmatched locks are reported to that thread
  // alone.
  ++balance_[std::this_thread::get_id()][h];
  return b->data;
}

void HandleTable::unlock(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = find(h);
  if (!b) {
    log_.violation("unlock of unknown handle " + describe(h));
    return;
  }
  if (b->locks == 0) {
    log_.violation("unlock of handle " + describe(h) + " that is not locked");
    return;
  }
  --b->locks;
  --balance_[std::this_thread::get_id()][h];
  // Moving only at the last unlock means any pointer the plug-in kept now sees kLeftBehindFill
  // bytes.
  if (b->locks == 0 && move_when_unlocked_) move(*b);
}

void HandleTable::move(Block& block) {
  const std::size_t size = block.size ? block.size : 1;
  std::unique_ptr<unsigned char[]> moved(new (std::nothrow) unsigned char[size]);
  if (!moved) return;  // it stays where it is
  std::memcpy(moved.get(), block.storage.get(), size);
  std::memset(block.storage.get(), kLeftBehindFill, size);
  block.storage = std::move(moved);
  block.data = block.storage.get();
}

void HandleTable::dispose(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = blocks_.find(h);
  if (it == blocks_.end()) {
    log_.violation("dispose of unknown handle " + describe(h));
    return;
  }
  if (it->second->locks != 0) {
    // The real host would free it anyway; keep the block so the plug-in's
    // pointer stays valid, but report the breach.
    log_.violation("dispose of locked handle " + describe(h));
    return;
  }
  check_refused(h, *it->second);
  blocks_.erase(it);
  // The unlockable mark goes with the block, so a handle value that is later reused starts out
  // lockable.
  unlockable_.erase(h);
}

std::size_t HandleTable::size_of(PF_Handle h) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = find(h);
  if (!b) {
    log_.violation("size of unknown handle " + describe(h));
    return 0;
  }
  return b->size;
}

bool HandleTable::is_live(PF_Handle h) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return find(h) != nullptr;
}

int HandleTable::lock_count(PF_Handle h) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = find(h);
  return b ? b->locks : 0;
}

std::size_t HandleTable::live_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return blocks_.size();
}

std::vector<PF_Handle> HandleTable::live() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<PF_Handle> handles;
  for (const auto& entry : blocks_) handles.push_back(entry.first);
  return handles;
}

int HandleTable::locks_taken() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return locks_taken_;
}

std::vector<std::string> HandleTable::take_unbalanced_locks() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> found;
  auto mine = balance_.find(std::this_thread::get_id());
  if (mine == balance_.end()) return found;
  for (const auto& [h, count] : mine->second) {
    // A count of 2 gives "... locked 2 more times than unlocked"; a count of -1 gives "...
    // unlocked 1 more time than locked".
    if (count > 0)
      found.push_back(describe(h) + " locked " + std::to_string(count) + " more time" +
                      (count > 1 ? "s" : "") + " than unlocked");
    else if (count < 0)
      found.push_back(describe(h) + " unlocked " + std::to_string(-count) + " more time" +
                      (count < -1 ? "s" : "") + " than locked");
  }
  // The thread's record is cleared, so each call reports only what happened since the previous
  // one.
  balance_.erase(mine);
  return found;
}

void HandleTable::make_unlockable(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  unlockable_.insert(h);
}

void HandleTable::refuse_lock(PF_Handle h) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Block* b = find(h)) remember_refused(h, *b);
}

void HandleTable::remember_refused(PF_Handle h, const Block& b) {
  const auto* bytes = static_cast<const unsigned char*>(b.data);
  // emplace keeps an earlier snapshot if one exists, so a second refusal is compared against the
  // first bytes.
  refused_.emplace(h, std::vector<unsigned char>(bytes, bytes + b.size));
}

void HandleTable::check_refused(PF_Handle h, const Block& b) {
  auto it = refused_.find(h);
  if (it == refused_.end()) return;
  // The snapshot is dropped whether or not the bytes changed, so each refusal is checked once.
  if (std::memcmp(it->second.data(), b.data, b.size) != 0)
    log_.violation("handle " + describe(h) + " written while the host refused its lock");
  refused_.erase(it);
}

void HandleTable::move_when_unlocked(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  move_when_unlocked_ = on;
}

void* HandleTable::peek(PF_Handle h) const {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* b = find(h);
  return b ? b->data : nullptr;
}

}  // namespace fxhost
