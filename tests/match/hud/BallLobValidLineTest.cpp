/*
 * Raises and lowers a ball's draw flag and checks the mark that answers it: where it lies, which
 * way it is turned, and whether its tutorial part shows and pulses. Start builds the court, places
 * a ball of the client side and fetches its line component, so a test calls it before anything
 * else. The tutorial has to be chosen there, because the harness takes it in through a hook that
 * is set before the court is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/Color.h"
#include "engine/render/MeshRenderer.h"
#include "match/Ball.h"
#include "match/MatchHarness.h"
#include "match/hud/BallLobValidLine.h"
#include "services/GameManager.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

// A court with the round's balls as the match spawns them; every regular ball carries its lob
// valid line from the template. The ball's draw flag is what the aiming loop sets.
class BallLobValidLineTest : public ::testing::Test {
 protected:
  void Start(bool tutorial) {
    MatchHarness::Options o;
    o.beforeSpawn = [tutorial] {
      if (tutorial)
        GameManager::Instance()->StartTutorial();
    };
    court.emplace(o);
    court->Frames(1);
    ball = court->Place(BallOwner::Client, {0.4f, 0.0f, -8.0f});
    ASSERT_NE(ball, nullptr);
    line = ball->Object().GetComponent<BallLobValidLine>();
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->Mark(), nullptr);
  }
  // Reads the colour the pulse writes into the tutorial part's material. A material without that
  // colour gives opaque white, which the checks for red 0 and alpha near 0.35 reject.
  engine::Color PulseColor() const {
    return line->TutorialMark()->GetComponent<engine::MeshRenderer>()->SharedMaterial()->GetColorOr(
        "_Color", engine::Color::White());
  }

  std::optional<MatchHarness> court;
  Ball* ball = nullptr;
  BallLobValidLine* line = nullptr;
};

TEST_F(BallLobValidLineTest, InAMatchTheMarkLiesInFrontOfTheBallWithoutItsTutorialPart) {
  Start(false);
  EXPECT_FALSE(line->Mark()->ActiveSelf()) << "hidden until the flag goes up";
  ball->SetDrawLobValidLine(true);
  engine::SceneObject& mark = *line->Mark();
  ASSERT_TRUE(mark.ActiveSelf());
  const glm::vec3 at = ball->Position();
  EXPECT_NEAR(mark.Position().x, at.x, 1e-6f);
  // x and z follow the ball, while the height is the mark's own constant and does not depend on
  // the ball's.
  EXPECT_EQ(mark.Position().y, BallLobValidLine::kMarkHeight);
  EXPECT_NEAR(mark.Position().z, at.z + BallLobValidLine::kMarkAhead, 1e-6f);
  // Turned half round about y: its -z points at the thrower.
  const glm::vec3 towardThrower = mark.Rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
  EXPECT_NEAR(towardThrower.z, 1.0f, 1e-5f);
  ASSERT_NE(line->TutorialMark(), nullptr);
  EXPECT_FALSE(line->TutorialMark()->ActiveSelf());
  EXPECT_FALSE(line->Pulsing());

  ball->SetDrawLobValidLine(false);
  EXPECT_FALSE(mark.ActiveSelf());
}

TEST_F(BallLobValidLineTest, InTheTutorialItsPartPulsesGreenUntilTheMarkIsHidden) {
  Start(true);
  ball->SetDrawLobValidLine(true);
  ASSERT_TRUE(line->TutorialMark()->ActiveSelf());
  ASSERT_TRUE(line->Pulsing());
  court->Frames(25);  // half a second of the one-second fade
  const engine::Color c = PulseColor();
  EXPECT_EQ(c.r, 0.0f);
  EXPECT_EQ(c.g, 1.0f);
  EXPECT_NEAR(c.a, 0.35f, 0.03f);

  // Shown again while up: it only moves, the running pulse goes on.
  court->PlaceAt(ball, {-0.6f, 0.0f, -7.0f});
  line->Show();
  EXPECT_NEAR(line->Mark()->Position().x, ball->Position().x, 1e-6f);
  EXPECT_GT(PulseColor().a, c.a) << "the same pulse, still rising";

  ball->SetDrawLobValidLine(false);
  EXPECT_FALSE(line->Pulsing());
  // Hiding stops the pulse where it is, and the material keeps its last colour. Ten more frames,
  // 0.2 s, would have moved a pulse that was still running.
  const float stopped = PulseColor().a;
  court->Frames(10);
  EXPECT_EQ(PulseColor().a, stopped);
}

TEST_F(BallLobValidLineTest, EachMarkAnswersOnlyToItsOwnBallAndGoesWithIt) {
  Start(false);
  Ball* other = court->Place(BallOwner::Server, {-0.5f, 0.0f, -9.0f});
  ASSERT_NE(other, nullptr);
  BallLobValidLine* otherLine = other->Object().GetComponent<BallLobValidLine>();
  other->SetDrawLobValidLine(true);
  EXPECT_TRUE(otherLine->Mark()->ActiveSelf());
  EXPECT_FALSE(line->Mark()->ActiveSelf());

  // The Ref is taken while the mark exists and turns false once it is destroyed. After that
  // otherLine can no longer be asked, because the component goes with its ball.
  const engine::Ref<engine::SceneObject> mark(*otherLine->Mark());
  court->Runtime().Destroy(other->Object());
  EXPECT_FALSE(mark) << "no mark is left on the court without its ball";
}

}  // namespace
}  // namespace bocce
