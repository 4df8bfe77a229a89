// Eviction and reuse of the recycling pool, with stand-in objects that count
// their lives.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/recycling_pool.h"

namespace tolvek {
namespace {

struct Lives {
  int made = 0;
  int destroyed = 0;
};
Lives lives;

struct Key {
  int size;
  int views;  // takes no part in the order, like a renderer's view count
};
bool operator<(const Key& a, const Key& b) { return a.size < b.size; }

struct Pooled {
  explicit Pooled(const Key& key) : key(key) {
    if (key.size < 0) throw std::runtime_error("cannot make it");
    ++lives.made;
  }
  ~Pooled() { ++lives.destroyed; }
  Key key;
};

struct Rebuilt : Pooled {
  using Pooled::Pooled;
  void rebuild_integration(const Key& new_key) { key = new_key; }
};

std::vector<int> sizes(const std::vector<Key>& keys) {
  std::vector<int> result;
  for (const Key& key : keys) result.push_back(key.size);
  return result;
}

class RecyclingPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { lives = Lives(); }
};

struct EvictionCase {
  int key_limit;
  std::vector<int> acquired;  // in turn, nothing released
  std::vector<int> kept;      // keys left, in key order
};

TEST_F(RecyclingPoolTest, EvictsTheFirstKeyInOrderButNeverTheMostRecent) {
  const std::vector<EvictionCase> cases = {
      {3, {1, 2, 3, 4}, {2, 3, 4}},
      {3, {1, 2, 3, 0}, {0, 2, 3}},
      {3, {2, 3, 1, 4}, {1, 3, 4}},  // the first key was the last acquired
      {3, {4, 3, 2, 1}, {1, 2, 4}},
      {3, {1, 2, 3, 1, 4}, {1, 3, 4}},  // acquiring a held key makes it the most recent
      {3, {1, 2, 3, 4, 5, 6}, {4, 5, 6}},
      {1, {1, 2}, {2}},
  };
  for (const EvictionCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.acquired));
    RecyclingPool<Key, Pooled> pool(c.key_limit, 2);
    std::vector<std::shared_ptr<Pooled>> held;
    for (int size : c.acquired) held.push_back(pool.acquire({size, 0}));
    EXPECT_EQ(sizes(pool.keys()), c.kept);
  }
}

// A frame that asks again for the sizes of the previous one makes nothing
// while the sizes fit the key limit; one size more and each frame remakes
// what the key order evicted, which the count of objects made shows.
TEST_F(RecyclingPoolTest, CountsTheObjectsItMakes) {
  const struct {
    const char* name;
    int key_limit;
    std::vector<int> frame;  // sizes held together, then released
    std::uint64_t made_by_a_repeat;
  } cases[] = {
      {"sizes within the limit", 4, {7, 3, 9, 3, 5}, 0},
      {"one size too many", 3, {7, 3, 9, 5}, 2},
      {"two sizes too many", 3, {7, 3, 9, 5, 1}, 4},
  };
  for (const auto& c : cases) {
    RecyclingPool<Key, Pooled> pool(c.key_limit, 3);
    const auto run_frame = [&] {
      std::vector<std::shared_ptr<Pooled>> held;
      for (int size : c.frame) held.push_back(pool.acquire({size, 0}));
    };
    run_frame();
    EXPECT_EQ(pool.created(), c.frame.size()) << c.name;
    run_frame();
    EXPECT_EQ(pool.created() - c.frame.size(), c.made_by_a_repeat) << c.name;
  }
}

TEST_F(RecyclingPoolTest, KeepsUpToTheFreeLimitAndDestroysTheRest) {
  RecyclingPool<Key, Pooled> pool(3, 6);
  {
    std::vector<std::shared_ptr<Pooled>> held;
    for (int i = 0; i < 7; ++i) held.push_back(pool.acquire({640, 0}));
  }
  EXPECT_EQ(lives.made, 7);
  EXPECT_EQ(lives.destroyed, 1);
  EXPECT_EQ(pool.free_count({640, 0}), 6u);

  std::vector<std::shared_ptr<Pooled>> again;
  for (int i = 0; i < 6; ++i) again.push_back(pool.acquire({640, 0}));
  EXPECT_EQ(lives.made, 7);
  EXPECT_EQ(pool.free_count({640, 0}), 0u);
}

TEST_F(RecyclingPoolTest, ReusesTheLastReleasedObjectFirst) {
  RecyclingPool<Key, Pooled> pool(3, 3);
  std::shared_ptr<Pooled> first = pool.acquire({8, 0});
  std::shared_ptr<Pooled> second = pool.acquire({8, 0});
  Pooled* first_object = first.get();
  Pooled* second_object = second.get();
  first.reset();
  second.reset();
  EXPECT_EQ(pool.acquire({8, 0}).get(), second_object);
  // The one just released went back on top.
  EXPECT_EQ(pool.acquire({8, 0}).get(), second_object);
  std::shared_ptr<Pooled> a = pool.acquire({8, 0});
  std::shared_ptr<Pooled> b = pool.acquire({8, 0});
  EXPECT_EQ(a.get(), second_object);
  EXPECT_EQ(b.get(), first_object);
  EXPECT_EQ(lives.made, 2);
}

TEST_F(RecyclingPoolTest, ObjectsOfAnEvictedKeyDieWhenReleased) {
  RecyclingPool<Key, Pooled> pool(3, 2);
  std::shared_ptr<Pooled> held = pool.acquire({1, 0});
  pool.acquire({2, 0});
  pool.acquire({3, 0});
  pool.acquire({4, 0});
  EXPECT_EQ(sizes(pool.keys()), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(lives.destroyed, 0);
  held.reset();
  EXPECT_EQ(lives.destroyed, 1);
  EXPECT_EQ(pool.free_count({1, 0}), 0u);
}

TEST_F(RecyclingPoolTest, AFailedConstructionKeepsItsKeyAsTheMostRecent) {
  RecyclingPool<Key, Pooled> pool(3, 2);
  pool.acquire({1, 0});
  pool.acquire({2, 0});
  EXPECT_THROW(pool.acquire({-1, 0}), std::runtime_error);
  EXPECT_EQ(sizes(pool.keys()), (std::vector<int>{-1, 1, 2}));
  pool.acquire({3, 0});
  EXPECT_EQ(sizes(pool.keys()), (std::vector<int>{-1, 2, 3}));
}

TEST_F(RecyclingPoolTest, AReusedObjectIsHandedTheNewKey) {
  RecyclingPool<Key, Rebuilt> pool(3, 2);
  Rebuilt* object = pool.acquire({5, 1}).get();
  std::shared_ptr<Rebuilt> reused = pool.acquire({5, 4});
  EXPECT_EQ(reused.get(), object);
  EXPECT_EQ(reused->key.views, 4);
}

TEST_F(RecyclingPoolTest, DestroyingThePoolReleasesItsFreeObjects) {
  {
    RecyclingPool<Key, Pooled> pool(3, 2);
    std::shared_ptr<Pooled> a = pool.acquire({1, 0});
    std::shared_ptr<Pooled> b = pool.acquire({2, 0});
  }
  EXPECT_EQ(lives.made, 2);
  EXPECT_EQ(lives.destroyed, 2);
}

}  // namespace
}  // namespace tolvek
