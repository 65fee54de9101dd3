/*
 * Checks what ShowAim and HideAim do to the aiming line, its two markers and the tutorial's border
 * circle. The cases share a fixture that takes the Aiminator from the scene's builder and reads
 * the drawn points back from its line renderer. The line is kept between calls while its inputs
 * stay the same, so the cases that loop over a table call HideAim or put back the scale first, and
 * a row is judged on its own drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "match/hud/Aiminator.h"
#include "match/hud/AimingAidsBuilder.h"
#include "services/GameManager.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

// The Aiminator as the match scene builds it, started by one frame. The force marker stands at
// the height the builder gives it; the ball in these cases is put at the same height, so the
// distance from the ball to the line's end is exactly the one a case names.
class AiminatorTest : public testing_support::RuntimeFixture {
 protected:
  // The aim member below is initialised before this body runs, so the frame stepped here already
  // includes the built Aiminator.
  AiminatorTest() { Frames(1, 0.02); }

  // Read from the marker itself rather than written as a number, so the cases still hold if the
  // builder changes the height.
  float Height() const { return aim.Owner().Position().y; }
  glm::vec3 Ball() const { return {0.0f, Height(), 0.0f}; }
  const std::vector<glm::vec3>& Points() const { return aim.Line()->Positions(); }
  void Show(bool lob, const glm::vec3& force, const glm::vec3& circle = glm::vec3(0.5f, 0.0f, -2.0f),
            float accuracy = 0.4f) {
    aim.ShowAim(lob, Ball(), force, circle, accuracy);
  }
  void StartTutorial() { GameManager::Instance()->StartTutorial(); }

  Aiminator& aim = AimingAidsBuilder::BuildAiminator(rt);
};

struct TossCase {
  const char* name;
  float distance;
  // Counts the ball's own point as well, so it is one more than the number of segments.
  std::size_t points;
  float spacing;
};

// A sample is 0.2 long and the count is cut to a whole number, then the distance is shared out
// evenly: 3.3 / 0.2 = 16.5 gives 16 segments, 17 points and a spacing of 3.3 / 16 = 0.20625. At
// 0.1 the count would be zero, yet the ball and the end point are still drawn.
const TossCase kTossCases[] = {
    {"three metres: 15 samples", 3.0f, 16, 0.2f},
    {"3.3 metres: 16.5 samples truncated", 3.3f, 17, 0.20625f},
    {"one sample exactly", 0.2f, 2, 0.2f},
    {"closer than a sample: the bare segment", 0.1f, 2, 0.1f},
};

TEST_F(AiminatorTest, ATossDrawsEvenlySpacedPointsFromTheBallToTheForceMarker) {
  for (const TossCase& c : kTossCases) {
    SCOPED_TRACE(c.name);
    aim.HideAim();
    Show(false, {0.0f, 0.0f, -c.distance});
    const std::vector<glm::vec3>& points = Points();
    ASSERT_EQ(points.size(), c.points);
    EXPECT_EQ(points.front(), Ball());
    // The force is passed with height 0, but the line has to end at the marker's height.
    const glm::vec3 end(0.0f, Height(), -c.distance);
    EXPECT_NEAR(glm::distance(points.back(), end), 0.0f, 1e-5f);
    for (std::size_t i = 1; i < points.size(); ++i)
      EXPECT_NEAR(glm::distance(points[i - 1], points[i]), c.spacing, 1e-5f) << "segment " << i;
  }
}

TEST_F(AiminatorTest, ALobDrawsTheArcToTheForceMarkerWithoutTheBallItself) {
  Show(true, {0.0f, 0.0f, -3.0f});
  const std::vector<glm::vec3>& points = Points();
  ASSERT_EQ(points.size(), 15u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Starting at i + 1 leaves out t = 0, the ball. A distance of 3 gives 15 points: the first has
    // t = 1/15, z = -0.2 and a height of about 0.42, and the last has t = 1, z = -3 and a height
    // of about 0.
    const float t = static_cast<float>(i + 1) / 15.0f;
    EXPECT_NEAR(points[i].z, -3.0f * t, 1e-5f);
    EXPECT_NEAR(points[i].y, 2.0f * std::sin(glm::pi<float>() * t), 1e-5f);
  }
}

TEST_F(AiminatorTest, TheMarkersFollowEveryCallAndKeepTheirOwnHeights) {
  engine::SceneObject& circle = *aim.AimCircle();
  const float circleHeight = circle.Position().y;
  const float markerHeight = Height();
  // The heights 0.7 and 0.9 are there to be ignored: both markers take x and z from the call and
  // keep their own y.
  aim.ShowAim(false, Ball(), {1.2f, 0.7f, -6.0f}, {1.4f, 0.9f, -6.3f}, 0.4f);
  EXPECT_TRUE(aim.Owner().ActiveSelf());
  EXPECT_EQ(aim.Owner().Position(), glm::vec3(1.2f, markerHeight, -6.0f))
      << "the force point's height is not used";
  EXPECT_EQ(circle.Position(), glm::vec3(1.4f, circleHeight, -6.3f));
  // The same line: the markers move all the same.
  aim.ShowAim(false, Ball(), {1.2f, 0.7f, -6.0f}, {1.1f, 0.0f, -5.8f}, 0.4f);
  EXPECT_EQ(circle.Position(), glm::vec3(1.1f, circleHeight, -5.8f));
  EXPECT_EQ(Points().back(), glm::vec3(1.2f, markerHeight, -6.0f)) << "the line ends on the force marker";
}

// The line is rebuilt only when the ball, the end point or the throw kind changed. A sentinel
// written into the drawn line shows whether the next call rebuilt it.
struct RebuildCase {
  const char* name;
  // Edits the inputs in place between two ShowAim calls, so the second call differs from the first
  // in just what the row touches.
  std::function<void(bool& lob, glm::vec3& ball, glm::vec3& force, glm::vec3& circle)> change;
  bool rebuilds;
};

// The force point's height belongs with the rows that rebuild nothing, because the line ends at
// the marker's height whatever y is passed. The last row moves the point by just 0.01 to show that
// a small change is enough.
const RebuildCase kRebuildCases[] = {
    {"the same inputs", [](bool&, glm::vec3&, glm::vec3&, glm::vec3&) {}, false},
    {"only the wandering point", [](bool&, glm::vec3&, glm::vec3&, glm::vec3& c) { c.x += 0.3f; }, false},
    {"only the force point's height", [](bool&, glm::vec3&, glm::vec3& f, glm::vec3&) { f.y += 0.5f; },
     false},
    {"the throw kind", [](bool& lob, glm::vec3&, glm::vec3&, glm::vec3&) { lob = !lob; }, true},
    {"the ball moved sideways", [](bool&, glm::vec3& b, glm::vec3&, glm::vec3&) { b.x += 0.4f; }, true},
    {"the force point moved", [](bool&, glm::vec3&, glm::vec3& f, glm::vec3&) { f.z -= 0.01f; }, true},
};

TEST_F(AiminatorTest, TheLineIsRebuiltOnlyWhenTheBallTheEndOrTheThrowKindChanges) {
  const glm::vec3 sentinel(42.0f, 42.0f, 42.0f);
  for (const RebuildCase& c : kRebuildCases) {
    SCOPED_TRACE(c.name);
    // Empties the line, so the first ShowAim of this row has to build it whatever the row before
    // left behind.
    aim.HideAim();
    bool lob = false;
    glm::vec3 ball = Ball();
    glm::vec3 force(0.3f, 0.0f, -5.0f);
    glm::vec3 circle(0.4f, 0.0f, -5.2f);
    aim.ShowAim(lob, ball, force, circle, 0.4f);
    ASSERT_GT(aim.Line()->PositionCount(), 1u);
    // Any rebuild writes point 0, the ball in a toss or the first arc sample in a lob, and neither
    // comes near 42. A sentinel still in front therefore means the old line was kept.
    aim.Line()->SetPosition(0, sentinel);
    c.change(lob, ball, force, circle);
    aim.ShowAim(lob, ball, force, circle, 0.4f);
    EXPECT_EQ(Points().front() != sentinel, c.rebuilds);
  }
}

TEST_F(AiminatorTest, HidingEmptiesTheLineSoTheNextShowRebuildsItWithTheSameInputs) {
  Show(false, {0.0f, 0.0f, -4.0f});
  // If hiding kept the remembered inputs, the second Show would see no change and leave this point
  // in place.
  aim.Line()->SetPosition(0, glm::vec3(42.0f));
  aim.HideAim();
  EXPECT_FALSE(aim.Owner().ActiveSelf());
  EXPECT_EQ(aim.Line()->PositionCount(), 0u);
  Show(false, {0.0f, 0.0f, -4.0f});
  EXPECT_TRUE(aim.Owner().ActiveSelf());
  // A distance of 4 at 0.2 a sample is 20 segments, hence 21 points.
  ASSERT_EQ(aim.Line()->PositionCount(), 21u);
  EXPECT_EQ(Points().front(), Ball());
}

struct BorderCase {
  const char* name;
  bool tutorial;
  bool showTutorialCircle;
  bool shown;
  // Kept apart from shown because the tutorial sizes the circle even while it is hidden.
  bool sized;
};

const BorderCase kBorderCases[] = {
    {"a match", false, false, false, false},
    {"a match, even when asked", false, true, false, false},
    {"the tutorial before it is asked for: hidden but sized", true, false, false, true},
    {"the tutorial once asked for", true, true, true, true},
};

TEST_F(AiminatorTest, TheBorderCircleShowsOnlyInTheTutorialWhenAskedAndIsSizedThereEvenHidden) {
  engine::SceneObject& border = *aim.borderCircle;
  const glm::vec3 unsized = border.LocalScale();
  for (const BorderCase& c : kBorderCases) {
    SCOPED_TRACE(c.name);
    GameManager::ResetForTesting();
    if (c.tutorial)
      StartTutorial();
    // Without this the last row would pass on the size the row before it had already set.
    border.SetLocalScale(unsized);
    aim.SetShowTutorialCircle(c.showTutorialCircle);
    Show(false, {0.0f, 0.0f, -5.0f}, {0.2f, 0.0f, -5.1f}, 0.35f);
    EXPECT_EQ(border.ActiveSelf(), c.shown);
    // The accuracy serves as a radius: 0.35 gives a circle 0.7 across, with a thickness of 0.001.
    EXPECT_EQ(border.LocalScale(), c.sized ? glm::vec3(0.7f, 0.001f, 0.7f) : unsized);
  }
}

TEST_F(AiminatorTest, WithoutItsLineTheMarkersStillMoveAndTheMissingLineIsLogged) {
  // Destroying the line's owner makes Line() return null, which the next assertion confirms before
  // the case relies on it.
  rt.Destroy(aim.Line()->Owner());
  ASSERT_EQ(aim.Line(), nullptr);
  aim.ShowAim(false, Ball(), {0.5f, 0.0f, -5.0f}, {0.6f, 0.0f, -5.2f}, 0.4f);
  EXPECT_TRUE(log.Contains("Aiminator line == null"));
  EXPECT_EQ(aim.Owner().Position().x, 0.5f);
  EXPECT_EQ(aim.AimCircle()->Position().z, -5.2f);
  // Hiding also has to cope without a line and still switch the marker off.
  aim.HideAim();
  EXPECT_FALSE(aim.Owner().ActiveSelf());
}

}  // namespace
}  // namespace bocce
