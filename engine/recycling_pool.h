#pragma once
// Free GPU objects kept per description, so that frames of one size reuse
// their objects instead of reallocating them. At most key_limit descriptions
// are kept; a new one evicts by key order (never the entry used last), and
// the object released last is reused first.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/recycling_deleter.h"

namespace tolvek {

namespace detail {

// An object that can take a new key when it is reused (a renderer chain
// whose equal keys may still differ in details) is handed that key.
template <class Object, class Key, class = void>
struct takes_new_key : std::false_type {};

template <class Object, class Key>
struct takes_new_key<
    Object, Key,
    std::void_t<decltype(std::declval<Object&>().rebuild_integration(std::declval<const Key&>()))>>
    : std::true_type {};

}  // namespace detail

template <class Key, class Object>
class RecyclingPool {
 public:
  RecyclingPool(int key_limit, int free_limit)
      : most_recent_(entries_.end()), key_limit_(key_limit), free_limit_(free_limit) {}
  RecyclingPool(const RecyclingPool&) = delete;
  RecyclingPool& operator=(const RecyclingPool&) = delete;

  // An object made for an equal key; it returns to this pool's stack for
  // the key when its last holder lets go. A failing constructor propagates,
  // leaving the key in the pool as the most recent entry.
  std::shared_ptr<Object> acquire(const Key& key);

  // The keys held, in key order.
  std::vector<Key> keys() const;
  // Free objects kept for the key (0 when the key is not held).
  std::size_t free_count(const Key& key) const;
  // Objects made so far: a repeated frame that raises it reallocates.
  std::uint64_t created() const { return created_; }

 private:
  using Stack = FreeStack<Object>;
  using Entries = std::map<Key, std::shared_ptr<Stack>>;

  void evict_one();

  Entries entries_;
  typename Entries::iterator most_recent_;
  int key_limit_;
  int free_limit_;
  std::uint64_t created_ = 0;
};

template <class Key, class Object>
std::shared_ptr<Object> RecyclingPool<Key, Object>::acquire(const Key& key) {
  auto entry = entries_.find(key);
  if (entry == entries_.end()) {
    if (entries_.size() >= static_cast<std::size_t>(key_limit_)) evict_one();
    entry = entries_.emplace(key, std::make_shared<Stack>()).first;
  }
  most_recent_ = entry;

  const std::shared_ptr<Stack>& stack = entry->second;
  std::shared_ptr<Object> owner;
  if (!stack->empty()) {
    owner = std::move(stack->top());
    stack->pop();
    if constexpr (detail::takes_new_key<Object, Key>::value) owner->rebuild_integration(key);
  } else {
    owner = std::make_shared<Object>(key);
    ++created_;
  }
  Object* object = owner.get();
  return std::shared_ptr<Object>(object,
                                 recycling_deleter<Object>(stack, free_limit_, std::move(owner)));
}

template <class Key, class Object>
void RecyclingPool<Key, Object>::evict_one() {
  auto victim = entries_.begin();
  if (victim == most_recent_ && std::next(victim) != entries_.end()) ++victim;
  if (victim == most_recent_) most_recent_ = entries_.end();
  // Objects still handed out keep the stack alive through their deleters;
  // it dies with the last of them.
  entries_.erase(victim);
}

template <class Key, class Object>
std::vector<Key> RecyclingPool<Key, Object>::keys() const {
  std::vector<Key> result;
  for (const auto& entry : entries_) result.push_back(entry.first);
  return result;
}

template <class Key, class Object>
std::size_t RecyclingPool<Key, Object>::free_count(const Key& key) const {
  auto entry = entries_.find(key);
  return entry == entries_.end() ? 0 : entry->second->size();
}

}  // namespace tolvek
