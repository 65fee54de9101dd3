// The HUD as a newcomer meets it in a real match against the computer: each side's colour on the
// HUD is the colour its balls show on the court, and the first aim of each kind brings a one-line
// hint that goes once the player has thrown with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "economy/Settings.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "match/Ball.h"
#include "match/MatchSession.h"
#include "match/MatchTurns.h"
#include "match/hud/AimHint.h"
#include "match/hud/HUD.h"
#include "services/Localization.h"

namespace bocce {
namespace {

// What a ball's material draws on average, unlit: its texture's mean times its colour, plus its
// glow (added to every pixel), as the renderer's shader combines them.
engine::Color DrawnColourOf(const Ball& ball) {
  auto* renderer = ball.Object().GetComponentInChildren<engine::MeshRenderer>(true);
  const engine::Material& material = *renderer->GetMaterial();
  const engine::TextureHandle texture = material.GetTexture("_MainTex");
  double r = 1.0, g = 1.0, b = 1.0;
  if (texture && texture->Width() > 0) {
    r = g = b = 0.0;
    for (int y = 0; y < texture->Height(); ++y) {
      for (int x = 0; x < texture->Width(); ++x) {
        const engine::Color c = texture->GetPixel(x, y);
        r += c.r;
        g += c.g;
        b += c.b;
      }
    }
    const double n = static_cast<double>(texture->Width()) * texture->Height();
    r /= n;
    g /= n;
    b /= n;
  }
  const engine::Color tint = material.GetColorOr("_Color", engine::Color::White());
  const engine::Color glow = material.IsKeywordEnabled("_EMISSION")
                                 ? material.GetColorOr("_EmissionColor", engine::Color::Black())
                                 : engine::Color::Black();
  auto channel = [](double lit, float added) {
    return std::clamp(static_cast<float>(lit) + added, 0.0f, 1.0f);
  };
  return {channel(r * tint.r, glow.r), channel(g * tint.g, glow.g), channel(b * tint.b, glow.b), 1.0f};
}

void ExpectSameColour(const engine::Color& hud, const engine::Color& ball, const std::string& what) {
  EXPECT_NEAR(hud.r, ball.r, 0.01f) << what;
  EXPECT_NEAR(hud.g, ball.g, 0.01f) << what;
  EXPECT_NEAR(hud.b, ball.b, 0.01f) << what;
}

TEST(HudThumbs, EachSidesColourOnTheHudIsTheColourItsBallsShow) {
  MatchSession::Options o;
  o.seed = 11;
  MatchSession match(o);
  auto bothSidesInPlay = [] {
    bool mine = false;
    bool theirs = false;
    for (const Ball* ball : Ball::PlayBalls())
      (ball->IsMyBall() ? mine : theirs) = true;
    return mine && theirs;
  };
  ASSERT_TRUE(match.RunUntil(bothSidesInPlay, 300.0));
  const HUD& hud = *HUD::Instance();
  for (const Ball* ball : Ball::PlayBalls()) {
    const bool mine = ball->IsMyBall();
    const engine::Color drawn = DrawnColourOf(*ball);
    const auto& icons = mine ? hud.ballsLeftMe : hud.ballsLeftEnemy;
    ExpectSameColour(icons.front()->GetComponent<engine::Image>()->GetColor(), drawn,
                     mine ? "my balls-left icon" : "the opponent's balls-left icon");
    ExpectSameColour((mine ? hud.colourMe : hud.colourEnemy)->GetColor(), drawn,
                     mine ? "my colour mark" : "the opponent's colour mark");
  }
}

class AimHintInAMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    MatchSession::Options o;
    o.autoplay = false;
    o.seed = 5;
    o.beforeStart = [](engine::Runtime&) { Settings::Data().Aim3DEnabled = false; };
    match = std::make_unique<MatchSession>(o);
    ASSERT_TRUE(SkipIntro(*match));
  }
  // Waits for the local player's next aim and lets the play layout come in.
  void ToMyAim() {
    ASSERT_TRUE(match->RunUntil(MyBallWaits, 300.0));
    match->Seconds(1.2);
  }
  // Presses the throw button until the ball has left (the 2D aim's first press stops the marker).
  void Throw() {
    for (int press = 0; press < 3 && HUD::Shown() == false; ++press) {
      HUD::Instance()->ButtonThrow()->Click();
      match->Seconds(0.5);
    }
    ASSERT_NE(HUD::Shown(), std::optional<bool>(false)) << "the ball was not thrown";
    match->Frames(2);
  }
  static AimHint& Hint() { return *HUD::Instance()->Owner().GetComponent<AimHint>(); }
  static bool HintShown() { return Hint().panel->ActiveSelf(); }
  static std::string HintText() { return Hint().text->GetText(); }

  std::unique_ptr<MatchSession> match;
};

TEST_F(AimHintInAMatch, EachWaysFirstAimShowsItsHintUntilTheThrowAndNeverAgain) {
  ToMyAim();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(Hint().Showing(), std::optional<AimHint::Way>(AimHint::Way::Aim2D));
  EXPECT_EQ(HintText(), Localization::GetString(Localization::Keys::BocceScene_HintTapToStop).value_or("?"));
  Throw();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(HintShown()) << "the hint stays after the throw";
  EXPECT_TRUE(AimHint::Taken(AimHint::Way::Aim2D));
  EXPECT_FALSE(AimHint::Taken(AimHint::Way::Aim3D));

  // The next aim of the same kind has no hint; switching to the 3D aim brings that one's.
  ToMyAim();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(HintShown()) << "the 2D hint came again";
  HUD::Instance()->Toggle2DAim()->SetIsOn(false);
  match->Frames(2);
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(HintText(), Localization::GetString(Localization::Keys::BocceScene_HintDragToAim).value_or("?"));
  // Back to 2D before throwing: its hint was taken, so none shows; the 3D one is not taken yet.
  HUD::Instance()->Toggle2DAim()->SetIsOn(true);
  match->Frames(2);
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(AimHint::Taken(AimHint::Way::Aim3D));
  HUD::Instance()->Toggle2DAim()->SetIsOn(false);
  match->Frames(2);
  EXPECT_TRUE(HintShown());
  Throw();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(HintShown());
  EXPECT_TRUE(AimHint::Taken(AimHint::Way::Aim3D));

  ToMyAim();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(HintShown()) << "the 3D hint came again";
}

}  // namespace
}  // namespace bocce
