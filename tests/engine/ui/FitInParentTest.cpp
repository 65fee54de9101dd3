// A box that fits its canvas keeps its size; one that does not (a large UI scale, a box placed
// off the middle) shrinks about its pivot, keeping its shape, until it lies inside the canvas
// less the margins, touching the margin that limits it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Rect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/AppearMotion.h"
#include "engine/ui/FitInParent.h"
#include "engine/ui/RectTransform.h"
#include "support/UiFixture.h"

namespace engine {
namespace {

struct FitCase {
  const char* name;
  float userScale;
  UiBuilder::Box box;
  glm::vec2 marginMin;
  glm::vec2 marginMax;
  bool shrinks;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

using Box = UiBuilder::Box;

const FitCase kCases[] = {
    {"a box that fits keeps its size",
     1.0f,
     Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 400.0f}),
     {16, 16},
     {16, 16},
     false},
    {"a box just as high as the room keeps its size",
     1.0f,
     Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 688.0f}),
     {16, 16},
     {16, 16},
     false},
    {"at 150 % a tall box shrinks to the canvas's height",
     1.5f,
     Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 600.0f}),
     {16, 16},
     {16, 16},
     true},
    {"a box right of the middle shrinks to the right edge",
     1.5f,
     Box::At({0.5f, 0.5f}, {330.0f, 0.0f}, {520.0f, 300.0f}),
     {16, 16},
     {16, 16},
     true},
    {"a box pinned at the left keeps clear of a room kept at the right",
     1.5f,
     Box{{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}, {24.0f, 40.0f}, {708.0f, 428.0f}},
     {16, 16},
     {384, 16},
     true},
    {"a box between rows of buttons shrinks to the lower one",
     1.0f,
     Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 568.0f}),
     {16, 148},
     {16, 112},
     true},
};

std::string FitCaseName(const ::testing::TestParamInfo<FitCase>& info) {
  return testing_support::CaseName(info.param.name);
}

class FitInParentTest : public testing_support::UiFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitInParentTest, ShrinksOnlyWhatWouldNotFitAndThenTouchesTheLimit) {
  const FitCase& c = GetParam();
  ui.SetUserScale(c.userScale);
  RectTransform& rect = UiBuilder::CreateRect(Root(), "Box", c.box);
  auto& fit = rect.Owner().AddComponent<FitInParent>();
  fit.marginMin = c.marginMin;
  fit.marginMax = c.marginMax;
  Frames(2);

  const float scale = rect.Owner().LocalScale().x;
  EXPECT_FLOAT_EQ(rect.Owner().LocalScale().y, scale) << "the box keeps its shape";
  if (!c.shrinks) {
    EXPECT_FLOAT_EQ(scale, 1.0f);
    return;
  }
  EXPECT_LT(scale, 1.0f);
  EXPECT_GT(scale, 0.0f);
  // Inside the canvas less the margins (screen pixels), and against at least one of them.
  const float px = canvas.ComputedScaleFactor();
  const Rect room{c.marginMin.x * px, c.marginMin.y * px, 1280.0f - (c.marginMin.x + c.marginMax.x) * px,
                  720.0f - (c.marginMin.y + c.marginMax.y) * px};
  const Rect r = rect.ScreenRect();
  constexpr float kSlack = 0.5f;
  EXPECT_GE(r.x, room.x - kSlack);
  EXPECT_GE(r.y, room.y - kSlack);
  EXPECT_LE(r.x + r.width, room.x + room.width + kSlack);
  EXPECT_LE(r.y + r.height, room.y + room.height + kSlack);
  const float gap = std::min({r.x - room.x, r.y - room.y, room.x + room.width - (r.x + r.width),
                              room.y + room.height - (r.y + r.height)});
  EXPECT_NEAR(gap, 0.0f, kSlack) << "shrunk more than needed";
}

INSTANTIATE_TEST_SUITE_P(Cases, FitInParentTest, ::testing::ValuesIn(kCases), FitCaseName);

TEST_F(FitInParentTest, GrowsBackWhenTheRoomComesBack) {
  RectTransform& rect =
      UiBuilder::CreateRect(Root(), "Box", Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 600.0f}));
  rect.Owner().AddComponent<FitInParent>();
  ui.SetUserScale(1.5f);
  Frames(1);
  EXPECT_LT(rect.Owner().LocalScale().x, 1.0f);
  ui.SetUserScale(1.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(rect.Owner().LocalScale().x, 1.0f);
}

// A dialog that must shrink to stay whole still comes in: it grows up to its fit (not to its full
// size, which would not fit) and rests there; a twin without the motion shows the fit.
TEST_F(FitInParentTest, APanelComingInGrowsToItsFitAndRestsThere) {
  const Box box = Box::At({0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 600.0f});
  SceneObject& still = UiBuilder::CreateRect(Root(), "Still", box).Owner();
  still.AddComponent<FitInParent>();
  SceneObject& coming = UiBuilder::CreateRect(Root(), "Coming", box).Owner();
  coming.AddComponent<FitInParent>();
  coming.SetActive(false);
  AppearMotion& motion = coming.AddComponent<AppearMotion>();
  ui.SetUserScale(1.5f);
  Frames(2);
  const float fit = still.LocalScale().x;
  ASSERT_LT(fit, 1.0f);

  coming.SetActive(true);
  Frames(1);
  EXPECT_LT(motion.Progress(), 1.0f);
  EXPECT_LT(coming.LocalScale().x, fit - 0.01f) << "it grows in rather than stand at its fit at once";
  Frames(12);
  ASSERT_FLOAT_EQ(motion.Progress(), 1.0f);
  EXPECT_FLOAT_EQ(coming.LocalScale().x, fit);
  EXPECT_FLOAT_EQ(coming.LocalScale().y, fit);
  Frames(2);
  EXPECT_FLOAT_EQ(coming.LocalScale().x, fit) << "and stays at its fit once in";
}

}  // namespace
}  // namespace engine
