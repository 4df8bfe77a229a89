#pragma once
// A stand-in for the host's memory-handle callbacks that records misuse:
// handles used after disposal or never allocated, disposed twice or while
// locked, unlocked more often than locked, or still locked afterwards.
#include <cstddef>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "sdk/pf_effect.h"

class FakeHandleHost {
 public:
  FakeHandleHost();  // the one active fake until destroyed
  ~FakeHandleHost();
  FakeHandleHost(const FakeHandleHost&) = delete;
  FakeHandleHost& operator=(const FakeHandleHost&) = delete;

  PF_InData* in_data() { return &in_data_; }

  // A handle as the host would allocate it, outside of any request.
  PF_Handle allocate(std::size_t size);
  void* data(PF_Handle handle) const;
  std::size_t size(PF_Handle handle) const;

  bool refuse_new = false;             // the next allocations fail
  std::set<PF_Handle> refuse_lock_of;  // these handles cannot be locked

  // Empty when every handle was used properly, nothing is locked and the
  // live handles are exactly the ones the host holds.
  std::vector<std::string> misuse(const std::set<PF_Handle>& host_holds) const;
  int locks_taken() const { return locks_taken_; }

 private:
  struct Block {
    void* data = nullptr;
    std::size_t size = 0;
    int locks = 0;
    bool disposed = false;
  };
  Block* find(PF_Handle handle, const char* operation);
  const Block* find_quiet(PF_Handle handle) const;

  static PF_Handle new_handle(A_u_long size);
  static void* lock_handle(PF_Handle handle);
  static void unlock_handle(PF_Handle handle);
  static void dispose_handle(PF_Handle handle);
  static A_u_long handle_size(PF_Handle handle);

  static FakeHandleHost* active_;
  std::list<Block> blocks_;  // stable addresses: a handle points at data
  std::vector<std::string> faults_;
  int locks_taken_ = 0;
  PF_UtilCallbacks utils_{};
  PF_InData in_data_{};
};
