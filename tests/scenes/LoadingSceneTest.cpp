// The loading bar against sign-ins of different lengths and outcomes: the bar simulates two
// seconds of progress while sign-in runs, rests at about 2.0 when sign-in takes longer, jumps on
// to the real load as soon as sign-in ends, and the menu follows whether the platform's sign-in
// answered yes or no.
// Sign-in is the local game services' with its answer held back a number of frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/LoginManager.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "engine/ui/Slider.h"
#include "scenes/GameSession.h"
#include "scenes/loading/LoadingSceneUI.h"

namespace bocce {
namespace {

struct SignInCase {
  const char* name;
  int latencyFrames;
  bool fails;
};

class LoadingBar : public ::testing::TestWithParam<SignInCase> {};

TEST_P(LoadingBar, FollowsSignInAndThenTheMenuLoad) {
  const SignInCase& c = GetParam();
  auto services = std::make_unique<engine::LocalGameServices>();
  services->SetLatencyFrames(c.latencyFrames);
  services->SetFailing(engine::LocalGameServices::Operation::Authenticate, c.fails);
  engine::GameServices::Install(std::move(services));

  GameSession game(GameSession::Options{});
  ASSERT_TRUE(game.Started());
  engine::Slider* bar = game.Find("SliderLoading")->GetComponent<engine::Slider>();
  const float full = LoadingSceneUI::dummyLoadingTime + LoadingSceneUI::sceneLoadingTime;
  // Frame by frame until the menu: the bar's values.
  std::vector<float> values;
  while (game.Scene() == "LoadingScene" && values.size() < 1000) {
    game.Frames(1);
    if (game.Scene() != "LoadingScene")
      break;
    values.push_back(bar->Value());
  }
  ASSERT_EQ(game.Scene(), "MainMenuScene");
  ASSERT_FALSE(values.empty());
  // Never backwards, never past the end, and full on the last frame before the menu.
  for (std::size_t i = 1; i < values.size(); ++i)
    EXPECT_GE(values[i], values[i - 1]) << "frame " << i;
  EXPECT_LE(values.back(), full);
  EXPECT_FLOAT_EQ(values.back(), full);
  // The menu comes a few frames after sign-in, never before it: a quick sign-in does not wait
  // for the two simulated seconds, and a slow one holds the bar at about 2.0 until it ends.
  const int menuAt = static_cast<int>(values.size());
  EXPECT_GE(menuAt, c.latencyFrames);
  EXPECT_LE(menuAt, c.latencyFrames + 12);
  if (c.latencyFrames > 150) {
    const float resting = values[static_cast<std::size_t>(c.latencyFrames - 10)];
    EXPECT_NEAR(resting, LoadingSceneUI::dummyLoadingTime, 0.02f);
    EXPECT_NEAR(values[130], resting, 0.02f) << "the bar moved on before sign-in ended";
  }
}

INSTANTIATE_TEST_SUITE_P(
    SignIns, LoadingBar,
    ::testing::Values(SignInCase{"AtOnce", 0, false}, SignInCase{"InThreeFrames", 3, false},
                      SignInCase{"InFourSeconds", 240, false}, SignInCase{"FailingInFourSeconds", 240, true}),
    [](const ::testing::TestParamInfo<SignInCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bocce
