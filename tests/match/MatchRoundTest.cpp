#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "engine/core/Random.h"
#include "match/Ball.h"
#include "match/MatchHarness.h"
#include "match/Referee.h"

namespace bocce {
namespace {

// A whole round on the real court, driven as the turn flow drives it: the referee names each
// ball, the harness takes and throws it (tosses and lobs around the little ball), until the
// round ends.
TEST(MatchRound, EightBallsAreThrownAndTheRoundIsScoredFromWhereTheyLie) {
  for (const std::uint64_t seed : {3u, 8u, 21u}) {
    MatchHarness::Options o;
    o.seed = seed;
    MatchHarness h(o);
    Referee& referee = MatchHarness::Rules();
    int throws = 0;
    int regular = 0;
    Referee::NextBall next = referee.GetNextBallData();
    while (!next.isEndOfRound && throws < 20) {
      glm::vec3 aim(engine::Random::Range(-1.0f, 1.0f), 0.0f, engine::Random::Range(-10.5f, -7.0f));
      bool lob = false;
      if (!next.littleBall) {
        const glm::vec3 l = Ball::LittleBall()->Position();
        aim = glm::vec3(l.x + engine::Random::Range(-0.6f, 0.6f), 0.0f,
                        l.z + engine::Random::Range(-0.6f, 0.6f));
        lob = engine::Random::Value() < 0.3f;
        ++regular;
      }
      const MatchHarness::ThrowResult r = h.TakeAndThrow(next.littleBall, next.owner, aim, lob);
      ASSERT_TRUE(r.finished()) << seed << " throw " << throws;
      ASSERT_EQ(r.callbacks, 1) << seed << " throw " << throws;
      ++throws;
      next = referee.GetNextBallData();
    }
    ASSERT_TRUE(next.isEndOfRound) << seed;
    EXPECT_EQ(regular, 8) << seed;
    EXPECT_EQ(referee.BallsLeftMe(), 0);
    EXPECT_EQ(referee.BallsLeftEnemy(), 0);
    EXPECT_EQ(next.owner, BallOwner::None);

    // Recount from where the balls in play lie: the nearest ball's side scores its balls nearer
    // than the other side's nearest.
    const glm::vec3 little = Ball::LittleBall()->Position();
    float nearest[3] = {0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    for (const Ball* b : Ball::PlayBalls()) {
      EXPECT_TRUE(b->InPlayGround()) << seed;
      EXPECT_FALSE(b->IsOut()) << seed;
      float& n = nearest[static_cast<int>(b->Owner())];
      n = std::min(n, glm::distance(b->Position(), little));
    }
    const BallOwner leader = Ball::PlayBalls().empty() ? BallOwner::None
                             : nearest[1] < nearest[2] ? BallOwner::Server
                                                       : BallOwner::Client;
    int points = 0;
    if (leader != BallOwner::None) {
      const float other = nearest[leader == BallOwner::Server ? 2 : 1];
      for (const Ball* b : Ball::PlayBalls()) {
        if (b->Owner() == leader && glm::distance(b->Position(), little) < other)
          ++points;
      }
    }
    EXPECT_EQ(referee.LastRoundWinner(), leader) << seed;
    EXPECT_EQ(next.scoreServer, leader == BallOwner::Server ? points : 0) << seed;
    EXPECT_EQ(next.scoreClient, leader == BallOwner::Client ? points : 0) << seed;
    EXPECT_GE(points, leader == BallOwner::None ? 0 : 1) << seed;
  }
}

}  // namespace
}  // namespace bocce
