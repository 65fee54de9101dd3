// A burst lies over its whole canvas but is a graphic there only while something flies: idle, it
// is not walked (nothing would take it for interface over the court); a shot brings it back until
// its last particle has gone, and the next shot brings it back again.
#include <gtest/gtest.h>

#include "engine/ui/UiBurst.h"
#include "engine/ui/UiWalker.h"
#include "support/UiFixture.h"

namespace {

using engine::UiBuilder;
using engine::UiBurst;

class UiBurstTest : public testing_support::UiFixture {
 protected:
  bool Walked(const UiBurst& burst) {
    bool seen = false;
    engine::UiWalker::Walk(canvas,
                           [&](const engine::UiWalker::Visit& v) { seen = seen || &v.graphic == &burst; });
    return seen;
  }
  static UiBurst::Shot Confetti() {
    UiBurst::Shot shot;
    shot.from = {0.0f, 0.0f};
    shot.count = 10;
    shot.seconds = 0.5f;
    return shot;
  }
};

TEST_F(UiBurstTest, IsWalkedOnlyWhileItsParticlesFly) {
  UiBurst& burst = UiBuilder::CreateRect(Root(), "Burst", Box::Fill()).Owner().AddComponent<UiBurst>();
  Frames(1);
  EXPECT_FALSE(Walked(burst)) << "idle";
  for (int shot = 0; shot < 2; ++shot) {
    SCOPED_TRACE(shot);
    burst.Emit(Confetti());
    Frames(1);
    EXPECT_GT(burst.Alive(), 0);
    EXPECT_TRUE(Walked(burst)) << "while its particles fly";
    Frames(60);  // 1 s: every particle lives at most the shot's 0.5 s
    EXPECT_EQ(burst.Alive(), 0);
    EXPECT_FALSE(Walked(burst)) << "once they are gone";
  }
}

}  // namespace
