/*
 * Checks how a service class finds its single instance: it adopts a component already in the
 * runtime, creates a holder when there is none, and refuses to create another once the bound one
 * has been destroyed. Instance() is the call under test, and its log lines tell which of those
 * paths it took. A LogCapture is therefore built or cleared just before the reads it is to judge.
 * The binding outlives a Runtime, so the fixture resets it around the cases.
 */
#include <gtest/gtest.h>

#include "engine/core/Singleton.h"
#include "support/LogCapture.h"

namespace bocce {
namespace {

using engine::LogLevel;
using testing_support::LogCapture;

// Closed types of their own, so each case starts unbound and independent of the game's services.
class ServiceA : public engine::Singleton<ServiceA> {};
class ServiceB : public engine::Singleton<ServiceB> {};

class SingletonTest : public ::testing::Test {
 protected:
  // The binding belongs to the class and not to the Runtime a test builds, so it is cleared before
  // and after: a case neither inherits a destroyed instance nor leaves one behind.
  void SetUp() override {
    ServiceA::ResetForTesting();
    ServiceB::ResetForTesting();
  }
  void TearDown() override {
    ServiceA::ResetForTesting();
    ServiceB::ResetForTesting();
  }
};

TEST_F(SingletonTest, CreatesAKeptHolderWhenNoneIsPlacedAndKeepsItAcrossLoads) {
  engine::Runtime rt;
  rt.Scenes().Register("Menu", [](engine::Runtime&) {});
  rt.Scenes().LoadSceneNow("Menu");
  LogCapture log;
  ServiceA* first = ServiceA::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Owner().Name(), "(singleton) ServiceA");
  EXPECT_TRUE(first->Owner().IsKeptAcrossSceneLoads());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
  // rfind with position 0 can match only at the start, so this is a starts-with test; the rest of
  // the message is left open.
  EXPECT_EQ(log.Entries()[0].text.rfind("[Singleton] An instance of ServiceA is needed in the scene, so '"
                                        "(singleton) ServiceA",
                                        0),
            0u)
      << log.Entries()[0].text;

  log.Clear();
  // Loading again clears away ordinary scene objects, so getting the same pointer back shows that
  // the holder was kept.
  rt.Scenes().LoadSceneNow("Menu");
  EXPECT_EQ(ServiceA::Instance(), first);
  EXPECT_FALSE(log.Contains("[Singleton]")) << "a bound service answers silently";
}

TEST_F(SingletonTest, UsesTheOnePlacedInTheScene) {
  engine::Runtime rt;
  ServiceA& placed = rt.CreateObject("Services").AddComponent<ServiceA>();
  LogCapture log;
  EXPECT_EQ(ServiceA::Instance(), &placed);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].text, "[Singleton] Using instance already created: Services");
  log.Clear();
  EXPECT_EQ(ServiceA::Instance(), &placed);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SingletonTest, ReportsDuplicatesAndReturnsTheFirst) {
  engine::Runtime rt;
  ServiceA& one = rt.CreateObject("one").AddComponent<ServiceA>();
  // The extra component is accepted without complaint here; the error is logged when Instance()
  // first has to search.
  rt.CreateObject("two").AddComponent<ServiceA>();
  LogCapture log;
  EXPECT_EQ(ServiceA::Instance(), &one);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
  EXPECT_EQ(
      log.Entries()[0].text,
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
      "scene might fix it.");
  // The first read bound the service, so later reads no longer search and the error is not
  // repeated.
  log.Clear();
  EXPECT_EQ(ServiceA::Instance(), &one);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(rt.FindObjectsOfType<ServiceA>().size(), 2u) << "duplicates are left alone";
}

TEST_F(SingletonTest, AfterTheHolderIsDestroyedEveryReadWarnsAndNothingIsCreated) {
  engine::Runtime rt;
  ServiceA* a = ServiceA::Instance();
  ServiceB* b = ServiceB::Instance();
  ASSERT_NE(a, nullptr);
  rt.Destroy(a->Owner());
  LogCapture log;
  // Two reads, and the second entry is the one examined, to show that the warning comes back on
  // each read and not just once.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(ServiceA::Instance(), nullptr);
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[1].level, LogLevel::Warning);
  EXPECT_EQ(
      log.Entries()[1].text,
      "[Singleton] Instance 'ServiceA' already destroyed on application quit. Won't create again - returning "
      "null.");
  EXPECT_EQ(rt.FindObjectsOfType<ServiceA>().size(), 0u);
  // Each closed type is on its own.
  EXPECT_EQ(ServiceB::Instance(), b);
  EXPECT_FALSE(ServiceB::IsQuitting());
}

TEST_F(SingletonTest, AServicePlacedInASceneQuitsWithThatScene) {
  engine::Runtime rt;
  rt.Scenes().Register("WithService",
                       [](engine::Runtime& w) { w.CreateObject("svc").AddComponent<ServiceB>(); });
  rt.Scenes().Register("Empty", [](engine::Runtime&) {});
  rt.Scenes().LoadSceneNow("WithService");
  // This read binds the service while its scene is still loaded.
  ASSERT_NE(ServiceB::Instance(), nullptr);
  rt.Scenes().LoadSceneNow("Empty");
  // Capturing starts after the load, so the one warning counted belongs to the read below.
  LogCapture log;
  EXPECT_EQ(ServiceB::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace bocce
