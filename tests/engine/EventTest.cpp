/*
 * Checks what an event does when its handlers change or raise it while it is being dispatched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Event.h"

TEST(Events, HandlerRemovingItselfAndAnotherDuringDispatch) {
  engine::Event<int> ev;
  std::vector<std::string> called;
  engine::EventHandle second = 0, self = 0;
  // The handler captures self by reference because Add returns the handle only after the lambda
  // has been built.
  self = ev.Add([&](int) {
    called.push_back("first");
    ev.Remove(self);
    ev.Remove(second);
  });
  second = ev.Add([&](int) { called.push_back("second"); });
  ev.Add([&](int) { called.push_back("third"); });
  ev.Invoke(1);
  EXPECT_EQ(called, (std::vector<std::string>{"first", "third"}));
  called.clear();
  ev.Invoke(2);
  EXPECT_EQ(called, (std::vector<std::string>{"third"}));
}

TEST(Events, HandlerAddedDuringDispatchWaitsForTheNextOne) {
  engine::Event<> ev;
  int late = 0;
  ev.Add([&] { ev.Add([&] { ++late; }); });
  ev.Invoke();
  EXPECT_EQ(late, 0);
  ev.Invoke();
  EXPECT_EQ(late, 1);
}

TEST(Events, NestedRaiseReachesEveryoneAndOwnerRemoval) {
  engine::Event<int> ev;
  std::vector<int> seen;
  int owner = 0;
  ev.Add([&](int v) {
    seen.push_back(v);
    if (v == 1) ev.Invoke(2);
  });
  ev.Add([&](int v) { seen.push_back(v * 10); }, &owner);
  ev.Invoke(1);
  // The nested raise runs to its end inside the first handler, giving 2 and 20, before the outer
  // raise goes on to the second handler with 10.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 20, 10}));
  ev.RemoveOwner(&owner);
  EXPECT_EQ(ev.Count(), 1u);
}
