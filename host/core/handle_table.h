#pragma once
// The host's memory handles. A block stays where it is while it is locked
// (and, unless a test asks otherwise, for good); locks nest; disposing a
// locked or unknown handle breaks the host's rules.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/core/rule_log.h"
#include "sdk/pf_basic.h"

namespace fxhost {

class HandleTable {
 public:
  explicit HandleTable(RuleLog& log) : log_(log) {}
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  PF_Handle create(std::size_t size);
  // nullptr (and a broken rule) for an unknown handle; nullptr for one
  // made unlockable.
  void* lock(PF_Handle h);
  void unlock(PF_Handle h);
  void dispose(PF_Handle h);
  std::size_t size_of(PF_Handle h) const;

  bool is_live(PF_Handle h) const;
  int lock_count(PF_Handle h) const;
  std::size_t live_count() const;
  std::vector<PF_Handle> live() const;
  // Locks granted so far.
  int locks_taken() const;
  // The handles the calling thread locked and did not unlock (or unlocked
  // more often than it locked) since it last asked, each described with
  // its count; forgets them.
  std::vector<std::string> take_unbalanced_locks();
  // Tests: every later lock of `h` fails as it would without host memory.
  void make_unlockable(PF_Handle h);
  // The host refused a lock of `h` (a fault, or a handle made unlockable):
  // its block is not the plug-in's to touch until a later lock succeeds.
  // A write to it meanwhile breaks the host's rules, found at that lock or
  // when the handle is disposed.
  void refuse_lock(PF_Handle h);
  // Tests: while on, a block moves to new memory whenever its last lock is
  // released, as a host that compacts its memory may move it, and the
  // memory it left is spoiled and freed: an effect that goes on using a
  // pointer from a lock it released reads freed memory.
  void move_when_unlocked(bool on);
  // Bytes of a live handle, without locking it (for the host's own use).
  void* peek(PF_Handle h) const;

 private:
  struct Block {
    void* data;  // first: a PF_Handle points here
    std::size_t size;
    int locks;
    std::unique_ptr<unsigned char[]> storage;
  };
  Block* find(PF_Handle h) const;
  void remember_refused(PF_Handle h, const Block& b);
  void check_refused(PF_Handle h, const Block& b);
  static void move(Block& block);

  RuleLog& log_;
  mutable std::mutex mutex_;
  std::unordered_map<void**, std::unique_ptr<Block>> blocks_;
  std::unordered_set<PF_Handle> unlockable_;
  // The bytes of each block whose lock was refused, as they were then.
  std::unordered_map<PF_Handle, std::vector<unsigned char>> refused_;
  bool move_when_unlocked_ = false;
  int locks_taken_ = 0;
  // Per thread: locks taken minus locks released, by handle.
  std::map<std::thread::id, std::map<PF_Handle, int>> balance_;
};

}  // namespace fxhost
