/*
 * Checks the replaceable message box and message pump hooks, with and without a hook installed,
 * and the random number generator's state in each thread. The hooks are shared state and the
 * lambdas capture locals by reference, so each test takes its hook out with nullptr before it
 * ends.
 */
#include "base/hooks.h"
#include "base/msrand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Hooks, MessageBoxGoesToThePresenterOrStderr) {
  std::vector<std::string> seen;
  vexa::SetMessageBoxPresenter([&](const std::string& cap, const std::string& text, int) {
    seen.push_back(cap + "|" + text);
    return vexa::kIdNo;
  });
  // The text comes first here, but the presenter gets the caption first, hence "Error|Hello"
  // below.
  EXPECT_EQ(vexa::ShowMessageBox("Hello", "Error"), vexa::kIdNo);
  vexa::SetMessageBoxPresenter(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(vexa::ShowMessageBox("Bye", "Note"), vexa::kIdOk);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Bye"), std::string::npos);
  EXPECT_EQ(seen, std::vector<std::string>{"Error|Hello"});
}

TEST(Hooks, PumpRunsWhenInstalledAndThrottlesItself) {
  int calls = 0;
  vexa::PumpMessages(true);  // no hook: nothing happens
  vexa::SetMessagePump([&] { ++calls; });
  vexa::PumpMessages(true);
  EXPECT_EQ(calls, 1);
  for (int i = 0; i < 1000; ++i) vexa::PumpMessages();
  // Only an upper bound, because how many unforced calls get through depends on timing.
  EXPECT_LT(calls, 1000);
  vexa::PumpMessages(true);
  vexa::SetMessagePump(nullptr);
  vexa::PumpMessages(true);
  EXPECT_GE(calls, 2);
}

TEST(MsRand, EveryThreadStartsFromTheSameState) {
  // The C run time's sequence for seed 1.
  const std::vector<int> expected{41, 18467, 6334, 26500, 19169};
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 5; ++i) v.push_back(vexa::MsRand());
    return v;
  };
  std::vector<int> a, b;
  // Each draw runs on a fresh thread, so equal sequences show that the first thread's draws did
  // not advance the second's state.
  std::thread([&] { a = draw(); }).join();
  std::thread([&] { b = draw(); }).join();
  EXPECT_EQ(a, expected);
  EXPECT_EQ(b, expected);
  vexa::MsSrand(1);
  EXPECT_EQ(draw(), expected);
}

}  // namespace
