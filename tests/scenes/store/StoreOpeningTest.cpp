/*
 * Checks the one-shot request for the store to open on its packs: it outlives a scene load, and
 * taking it returns the value and clears it.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "scenes/store/StoreOpening.h"

namespace bocce {
namespace {

class StoreOpeningTest : public ::testing::Test {
 protected:
  // The singleton outlives a single test, so a request left set would leak into the next; both
  // resets run while `runtime` is alive.
  StoreOpeningTest() { engine::Singleton<StoreOpening>::ResetForTesting(); }
  ~StoreOpeningTest() override { engine::Singleton<StoreOpening>::ResetForTesting(); }
  engine::Runtime runtime;
};

TEST_F(StoreOpeningTest, AskingForThePacksHoldsForOneStoreStartOnly) {
  StoreOpening* opening = StoreOpening::Instance();
  ASSERT_NE(opening, nullptr);
  EXPECT_FALSE(opening->TakeShowProducts()) << "a store opens plainly unless asked";
  opening->SetShowProducts(true);
  // Reading leaves the request set, so the take below still gets true.
  EXPECT_TRUE(opening->ShowProducts());
  EXPECT_TRUE(opening->TakeShowProducts());
  EXPECT_FALSE(opening->ShowProducts()) << "taken once";
  EXPECT_FALSE(opening->TakeShowProducts());
  opening->SetShowProducts(true);
  opening->SetShowProducts(false);
  EXPECT_FALSE(opening->TakeShowProducts()) << "the last request counts";
}

TEST_F(StoreOpeningTest, AskingSurvivesASceneLoad) {
  StoreOpening::Instance()->SetShowProducts(true);
  runtime.Scenes().Register("Elsewhere", [](engine::Runtime&) {});
  ASSERT_TRUE(runtime.Scenes().LoadSceneNow("Elsewhere"));
  // Looked up afresh after the load instead of keeping a pointer from before it.
  ASSERT_NE(StoreOpening::Instance(), nullptr);
  EXPECT_TRUE(StoreOpening::Instance()->TakeShowProducts());
}

}  // namespace
}  // namespace bocce
