// The tutorial's table read as a newcomer meets it: every step has its row in its place, each
// part's steps lead only to steps of the same part, and from a part's first step every step of the
// part is reached by the successes alone, ending where the part ends.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scenes/tutorial/TutorialSceneUI.h"
#include "scenes/tutorial/TutorialSteps.h"

namespace bocce {
namespace {

using Step = TutorialStep;
using Part = TutorialSteps::Part;
using Wait = TutorialSteps::Wait;

TEST(TutorialSteps, EachRowSitsAtItsStepAndNamesItsPanel) {
  for (int i = 0; i < TutorialSteps::kCount; ++i) {
    const TutorialSteps::Row* row = TutorialSteps::Find(i);
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(static_cast<int>(row->step), i);
    EXPECT_EQ(TutorialSceneUI::StepName(row->step), row->name);
  }
  EXPECT_EQ(TutorialSteps::Find(-1), nullptr);
  EXPECT_EQ(TutorialSteps::Find(TutorialSteps::kCount), nullptr);
  EXPECT_EQ(TutorialSceneUI::StepName(static_cast<Step>(TutorialSteps::kCount)), "");
}

TEST(TutorialSteps, TheNamesAreTheStepsOwn) {
  const struct {
    Step step;
    const char* name;
  } cases[] = {{Step::ShowAimOption, "ShowAimOption"},
               {Step::HowToAim2D, "HowToAim2D"},
               {Step::HowToThrowToss, "HowToThrowToss"},
               {Step::PerkBackspin, "PerkBackspin"},
               {Step::QuickRules, "QuickRules"},
               {Step::EndOfPlayTutorial, "EndOfPlayTutorial"},
               {Step::SelectBallsBox, "SelectBallsBox"},
               {Step::EarnCoinsByWatchingAds, "EarnCoinsByWatchingAds"},
               {Step::EndOfStoreTutorial, "EndOfStoreTutorial"}};
  for (const auto& c : cases)
    EXPECT_EQ(TutorialSceneUI::StepName(c.step), c.name);
}

TEST(TutorialSteps, EveryNextStepIsOfTheSamePartAndAWaitHasBothOutcomes) {
  for (int i = 0; i < TutorialSteps::kCount; ++i) {
    const TutorialSteps::Row& row = TutorialSteps::Of(static_cast<Step>(i));
    SCOPED_TRACE(row.name);
    for (const auto& next : {row.onSuccess, row.onFailure}) {
      if (next)
        EXPECT_EQ(TutorialSteps::Of(*next).part, row.part);
    }
    if (row.wait != Wait::None) {
      EXPECT_TRUE(row.onSuccess.has_value());
      EXPECT_TRUE(row.onFailure.has_value());
    }
  }
}

TEST(TutorialSteps, SuccessesWalkEachPartFromItsFirstStepToItsEnd) {
  for (const Part part : {Part::Play, Part::Store}) {
    std::set<int> seen;
    Step step = TutorialSteps::FirstOf(part);
    for (;;) {
      ASSERT_TRUE(seen.insert(static_cast<int>(step)).second)
          << "a loop at " << TutorialSceneUI::StepName(step);
      const TutorialSteps::Row& row = TutorialSteps::Of(step);
      if (!row.onSuccess)
        break;
      step = *row.onSuccess;
    }
    const int first = static_cast<int>(TutorialSteps::FirstOf(part));
    const int last = static_cast<int>(TutorialSteps::LastOf(part));
    // The play part's walk stops at QuickRules, where the round is the player's; its last step is
    // reached from the next loading of the match.
    const int reached = part == Part::Play ? static_cast<int>(Step::QuickRules) : last;
    EXPECT_EQ(static_cast<int>(step), reached);
    EXPECT_EQ(*seen.begin(), first);
    EXPECT_EQ(*seen.rbegin(), reached);
    EXPECT_EQ(static_cast<int>(seen.size()), reached - first + 1);
    EXPECT_NE(TutorialSteps::Of(TutorialSteps::LastOf(part)).ending, TutorialSteps::Ending::None);
  }
}

TEST(TutorialSteps, AFailedWaitRepeatsItsStep) {
  for (int i = 0; i < TutorialSteps::kCount; ++i) {
    const TutorialSteps::Row& row = TutorialSteps::Of(static_cast<Step>(i));
    if (row.wait == Wait::None || row.wait == Wait::AdFinished)
      continue;
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.onFailure.has_value());
    EXPECT_EQ(*row.onFailure, row.step);
  }
}

}  // namespace
}  // namespace bocce
