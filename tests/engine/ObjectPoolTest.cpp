/*
 * Checks how an object pool reuses, refuses and discards components by counting the calls to its
 * hooks. The fixture supplies the host, a log capture and the counters; each test makes its own
 * pool from them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ObjectPool.h"
#include "platform/headless/HeadlessHost.h"

namespace {

class Pooled : public engine::Component {};

struct PoolFixture : ::testing::Test {
  // The hooks capture this, so a pool must not outlive the fixture. Each test keeps its pool as a
  // local, which goes first.
  engine::ObjectPool<Pooled> MakePool(int maxSize = 10000) {
    engine::ObjectPool<Pooled>::Hooks hooks;
    hooks.create = [this]() -> Pooled* {
      // Counts attempts, including those that then fail.
      ++created;
      if (failCreate) return nullptr;
      return engine::GameObject::Create("Pooled")->AddComponent<Pooled>();
    };
    hooks.onTake = [this](Pooled&) { ++taken; };
    hooks.onReturn = [this](Pooled&) { ++returned; };
    hooks.onDiscard = [this](Pooled& p) {
      ++discarded;
      engine::GameObject::DestroyImmediate(p.gameObject());
    };
    return engine::ObjectPool<Pooled>(std::move(hooks), true, 4, maxSize);
  }
  platform::HeadlessHost host;
  engine::Log::Capture log;
  int created = 0, taken = 0, returned = 0, discarded = 0;
  bool failCreate = false;
};

TEST_F(PoolFixture, ReusesReturnedObjectsAndRefusesADoubleReturn) {
  auto pool = MakePool();
  Pooled* a = pool.Take();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(pool.Return(a));
  EXPECT_FALSE(pool.Return(a));
  EXPECT_TRUE(log.Contains("already returned"));
  EXPECT_EQ(pool.Take(), a);
  EXPECT_EQ(created, 1);
  // Both takes count, new or reused, but the refused return does not reach onReturn.
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(returned, 1);
  EXPECT_EQ(pool.CountActive(), 1);
}

TEST_F(PoolFixture, SkipsObjectsDestroyedWhilePooledAndGivesNullWhenNothingCanBeMade) {
  auto pool = MakePool();
  Pooled* a = pool.Take();
  pool.Return(a);
  engine::GameObject::DestroyImmediate(a->gameObject());
  failCreate = true;
  EXPECT_EQ(pool.Take(), nullptr);
  // The second Take drops the dead object and tries create once more, which fails.
  EXPECT_EQ(created, 2);
}

TEST_F(PoolFixture, DiscardsBeyondTheMaximumAndOnClear) {
  auto pool = MakePool(2);
  std::vector<Pooled*> out = {pool.Take(), pool.Take(), pool.Take()};
  for (Pooled* p : out) pool.Return(p);
  EXPECT_EQ(pool.CountInactive(), 2);
  EXPECT_EQ(discarded, 1);
  pool.Clear();
  // One was discarded on the third return, as two already filled the pool; Clear discards those
  // two.
  EXPECT_EQ(discarded, 3);
  EXPECT_EQ(pool.CountAll(), 0);
}

}  // namespace
