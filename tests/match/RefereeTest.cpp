#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <utility>
#include <vector>

#include "economy/BallCharacteristics.h"
#include "engine/physics/Rigidbody.h"
#include "match/Ball.h"
#include "match/MatchHarness.h"
#include "match/PlayGround.h"
#include "match/Referee.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"
#include "support/RuntimeFixture.h"

namespace bocce {
namespace {

constexpr const char* kIllicit = "cbb04c31-991d-4f12-aa53-950ac527c43a";

using Next = Referee::NextBall;

MatchHarness::Options Illicit() {
  MatchHarness::Options o;
  o.serverSet = kIllicit;
  o.clientSet = kIllicit;
  return o;
}

Next Judge() {
  return MatchHarness::Rules().GetNextBallData();
}

bool OnStand(const Ball* ball) {
  return ball->Position() == ball->StandPosition() && ball->Body()->IsKinematic();
}

bool Listed(const Ball* ball) {
  const std::vector<Ball*> play = Ball::PlayBalls();
  return std::find(play.begin(), play.end(), ball) != play.end();
}

TEST(RefereeLittleBall, TheFirstBallOfAMatchIsTheLittleBallOfTheServer) {
  bocce::ResetProcessState();
  {
    // Nothing spawned yet: no ball at all.
    engine::Runtime rt;
    const Next next = Referee::Instance()->GetNextBallData();
    EXPECT_TRUE(next.littleBall);
    EXPECT_EQ(next.owner, BallOwner::Server);
    EXPECT_FALSE(next.isEndOfRound);
  }
  bocce::ResetProcessState();
  // Spawned: the little ball stands on the throwing spot as the current ball.
  MatchHarness h;
  const Next next = Judge();
  EXPECT_TRUE(next.littleBall);
  EXPECT_EQ(next.owner, BallOwner::Server);
  EXPECT_EQ(next.scoreServer + next.scoreClient, 0);
}

TEST(RefereeLittleBall, IsThrownAgainBySameSideWhenItEndsOutOfItsBand) {
  struct Case {
    const char* what;
    BallOwner owner;
    glm::vec3 aim;
    bool again;
  };
  const Case cases[] = {
      {"short of its band", BallOwner::Client, {0.0f, 0.0f, -5.0f}, true},
      {"onto the side strip", BallOwner::Server, {2.15f, 0.0f, -9.0f}, true},
      {"off the playground", BallOwner::Client, {0.0f, 0.0f, -16.0f}, true},
      {"in its band", BallOwner::Client, {0.5f, 0.0f, -9.0f}, false},
  };
  for (const Case& c : cases) {
    MatchHarness::Options o;
    o.littleBallOwner = c.owner;
    MatchHarness h(o);
    ASSERT_TRUE(h.TakeAndThrow(true, c.owner, c.aim).finished()) << c.what;
    const Next next = Judge();
    EXPECT_EQ(next.littleBall, c.again) << c.what;
    // The side that throws the little ball throws the first regular ball too.
    EXPECT_EQ(next.owner, c.owner) << c.what;
    EXPECT_EQ(MatchHarness::Rules().BallsLeftMe(), 4) << c.what;
    EXPECT_EQ(MatchHarness::Rules().BallsLeftEnemy(), 4) << c.what;
  }
}

TEST(RefereeRanking, TheLeadingSideScoresItsBallsNearerThanTheOpponentsNearest) {
  MatchHarness h(Illicit());
  Ball* little = h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
  const glm::vec3 l = little->InitialPosition();
  auto at = [&](float d, float angle) {
    return glm::vec3(l.x + d * std::cos(angle), 0.0f, l.z + d * std::sin(angle));
  };
  // Server balls at 0.2, 0.3, 0.4; client balls at 0.5 and 0.6: three to the server.
  h.Place(BallOwner::Server, at(0.2f, 0.0f));
  h.Place(BallOwner::Client, at(0.5f, 1.6f));
  h.Place(BallOwner::Server, at(0.3f, 3.1f));
  h.Place(BallOwner::Client, at(0.6f, 4.7f));
  h.Place(BallOwner::Server, at(0.4f, 2.2f));
  Next next = Judge();
  EXPECT_FALSE(next.isEndOfRound);
  EXPECT_EQ(next.scoreServer, 3);
  EXPECT_EQ(next.scoreClient, 0);
  // The side not in the lead throws.
  EXPECT_EQ(next.owner, BallOwner::Client);
  // The last two client balls, and a real toss of the server's last ball far away: at the end
  // of the round the same three points, and the round goes to the server.
  h.Place(BallOwner::Client, at(0.7f, 0.8f));
  h.Place(BallOwner::Client, at(0.8f, 5.5f));
  ASSERT_TRUE(h.TakeAndThrow(false, BallOwner::Server, {-1.5f, 0.0f, -5.0f}).finished());
  next = Judge();
  EXPECT_TRUE(next.isEndOfRound);
  EXPECT_EQ(next.owner, BallOwner::None);
  EXPECT_EQ(next.scoreServer, 3);
  EXPECT_EQ(next.scoreClient, 0);
  EXPECT_EQ(MatchHarness::Rules().LastRoundWinner(), BallOwner::Server);
  BallOwner winner = BallOwner::Client;
  MatchHarness::Rules().AddScore(next.scoreServer, next.scoreClient, winner);
  EXPECT_EQ(MatchHarness::Rules().ScoreMe(), 3);
  EXPECT_EQ(MatchHarness::Rules().ScoreEnemy(), 0);
  EXPECT_EQ(winner, BallOwner::None);
}

TEST(RefereeRanking, ARoundWithEveryBallOutScoresNothingAndTheNextLittleBallIsTheServers) {
  MatchHarness h(Illicit());
  h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
  Next next = Judge();
  BallOwner owner = next.owner;
  for (int i = 0; i < 8; ++i) {
    // Each ball ends on an out strip.
    Ball* ball = h.Place(owner, {i % 2 ? 2.15f : -2.15f, 0.0f, -6.0f - 0.5f * static_cast<float>(i)});
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->IsOut()) << i;
    next = Judge();
    EXPECT_TRUE(OnStand(ball)) << i;
    owner = next.owner;
  }
  EXPECT_TRUE(next.isEndOfRound);
  EXPECT_EQ(next.scoreServer, 0);
  EXPECT_EQ(next.scoreClient, 0);
  EXPECT_EQ(MatchHarness::Rules().LastRoundWinner(), BallOwner::None);
  EXPECT_TRUE(Ball::PlayBalls().empty());
  // The next round: the scene is built anew, so no ball exists when the first is named.
  for (Ball* ball : h.Spawned())
    h.Runtime().Destroy(ball->Object());
  h.Frames(1);
  MatchHarness::Rules().ResetBalls();
  next = Judge();
  EXPECT_TRUE(next.littleBall);
  EXPECT_EQ(next.owner, BallOwner::Server);
}

TEST(RefereeRanking, TheNextRoundsFirstBallGoesToTheLastRoundsWinner) {
  MatchHarness h(Illicit());
  h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
  // The client's ball nearest; then every other ball.
  h.Place(BallOwner::Client, {0.0f, 0.0f, -9.2f});
  for (int i = 0; i < 3; ++i)
    h.Place(BallOwner::Client, {-1.0f, 0.0f, -6.0f - static_cast<float>(i)});
  for (int i = 0; i < 4; ++i)
    h.Place(BallOwner::Server, {1.0f, 0.0f, -6.0f - static_cast<float>(i)});
  Next next = Judge();
  ASSERT_TRUE(next.isEndOfRound);
  EXPECT_EQ(next.scoreClient, 1);
  EXPECT_EQ(MatchHarness::Rules().LastRoundWinner(), BallOwner::Client);
  for (Ball* ball : h.Spawned())
    h.Runtime().Destroy(ball->Object());
  h.Frames(1);
  MatchHarness::Rules().ResetBalls();
  next = Judge();
  EXPECT_TRUE(next.littleBall);
  EXPECT_EQ(next.owner, BallOwner::Client);
}

TEST(RefereeTurns, ASideWithNoBallsLeftMakesTheOtherThrowTheRestInARow) {
  MatchHarness h(Illicit());
  h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
  // The server's four balls all nearer than anything the client throws after: it leads, yet the
  // client keeps throwing; and the same when the client's balls lead.
  for (int i = 0; i < 4; ++i)
    h.Place(BallOwner::Server, {0.25f * static_cast<float>(i) - 0.4f, 0.0f, -9.15f});
  h.Place(BallOwner::Client, {0.0f, 0.0f, -6.0f});
  ASSERT_EQ(MatchHarness::Rules().BallsLeftMe(), 0);
  ASSERT_EQ(MatchHarness::Rules().BallsLeftEnemy(), 3);
  const glm::vec3 next[] = {{1.0f, 0.0f, -6.0f}, {0.0f, 0.0f, -8.9f}, {-1.0f, 0.0f, -6.0f}};
  for (int i = 0; i < 3; ++i) {
    const Next n = Judge();
    EXPECT_FALSE(n.isEndOfRound) << i;
    EXPECT_EQ(n.owner, BallOwner::Client) << i;
    h.Place(n.owner, next[i]);
  }
  const Next last = Judge();
  EXPECT_TRUE(last.isEndOfRound);
  // The client's ball at about 0.1 leads the server's nearest at about 0.18.
  EXPECT_EQ(last.scoreClient, 1);
  EXPECT_EQ(last.scoreServer, 0);
}

// A lob by the server that lands on a client ball and sends it off, judged with its hit
// distance set to the boundary values.
TEST(RefereeLob, CountsOnlyWithinHalfAMetreOfTheBallItHit) {
  struct Case {
    float hitDistance;
    bool valid;
  };
  const Case cases[] = {{0.5f, true}, {0.3f, true}, {0.5001f, false}, {0.0f, false}};
  for (const Case& c : cases) {
    MatchHarness h(Illicit());
    Ball* little = h.Place(BallOwner::Server, {0.0f, 0.0f, -8.12f}, true);
    Ball* own = h.Place(BallOwner::Server, {1.0f, 0.0f, -8.0f});
    Ball* hit = h.Place(BallOwner::Client, {0.0f, 0.0f, -8.0f});
    const glm::vec3 littleSaved = little->InitialPosition();
    const glm::vec3 hitSaved = hit->InitialPosition();
    const glm::vec3 ownSaved = own->InitialPosition();
    // Straight onto the client ball: it comes down on it.
    const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, {0.0f, 0.0f, -8.0f}, true);
    ASSERT_TRUE(r.finished());
    Ball* lob = r.ball;
    // The lob knocked the client ball and, through it, the little ball.
    ASSERT_GT(lob->LobThrowHitDistance(), 0.0f);
    ASSERT_GT(hit->MovedDistance(), 0.5f);
    ASSERT_GT(little->MovedDistance(), 0.1f);
    const glm::vec3 hitMovedTo = hit->Position();
    lob->SetLobThrowHitDistance(c.hitDistance);
    EXPECT_EQ(MatchHarness::Rules().BallsLeftMe(), 2);
    Judge();
    // A lob never moves the little ball.
    EXPECT_EQ(little->Position(), littleSaved) << c.hitDistance;
    EXPECT_EQ(own->Position(), ownSaved) << c.hitDistance;
    if (c.valid) {
      EXPECT_TRUE(Listed(lob)) << c.hitDistance;
      EXPECT_FALSE(OnStand(lob)) << c.hitDistance;
      if (PlayGround::IsInLegalBounds(hitMovedTo, false)) {
        EXPECT_EQ(hit->Position(), hitMovedTo) << c.hitDistance;
        EXPECT_EQ(hit->InitialPosition(), hitMovedTo) << c.hitDistance;
      }
    } else {
      EXPECT_TRUE(OnStand(lob)) << c.hitDistance;
      EXPECT_FALSE(Listed(lob)) << c.hitDistance;
      EXPECT_EQ(hit->Position(), hitSaved) << c.hitDistance;
      EXPECT_TRUE(Listed(hit)) << c.hitDistance;
    }
    // Taken is taken: the lob's side has one ball fewer either way.
    EXPECT_EQ(MatchHarness::Rules().BallsLeftMe(), 2) << c.hitDistance;
  }
}

// After a real toss, the balls it disturbed are set to exact distances from their saved places.
TEST(RefereeToss, IsAFoulWhenAnyRegularBallWasPushedMoreThanHalfAMetre) {
  struct Case {
    const char* what;
    float ownPush;
    float opponentPush;
    float littlePush;
    bool littleLeaves;  // pushed beyond its band
    bool valid;
  };
  const Case cases[] = {
      {"nothing moved", 0.0f, 0.0f, 0.0f, false, true},
      {"an opponent ball pushed exactly 0.5", 0.0f, 0.5f, 0.0f, false, true},
      {"an opponent ball pushed 0.6", 0.0f, 0.6f, 0.0f, false, false},
      {"the thrower's own ball pushed 0.6", 0.6f, 0.0f, 0.0f, false, false},
      {"only the little ball moved, a metre", 0.0f, 0.0f, 1.0f, false, true},
      {"a foul that also moved the little ball within its band", 0.0f, 0.6f, 1.0f, false, false},
      {"a foul that pushed the little ball out of its band", 0.0f, 0.6f, 3.0f, true, false},
  };
  for (const Case& c : cases) {
    MatchHarness h(Illicit());
    Ball* little = h.Place(BallOwner::Server, {0.0f, 0.0f, -9.0f}, true);
    // Pushes stay within one binary order of magnitude of z (8 to 16), so that 0.5 is exact.
    Ball* own = h.Place(BallOwner::Server, {1.0f, 0.0f, -9.5f});
    Ball* opponent = h.Place(BallOwner::Client, {-1.0f, 0.0f, -9.5f});
    const glm::vec3 littleSaved = little->InitialPosition();
    const glm::vec3 ownSaved = own->InitialPosition();
    const glm::vec3 opponentSaved = opponent->InitialPosition();
    const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, {0.0f, 0.0f, -6.0f});
    ASSERT_TRUE(r.finished()) << c.what;
    Ball* toss = r.ball;
    const glm::vec3 tossRest = toss->Position();
    // Its own travel never counts: it saved where it came to rest (and has since rolled on by
    // less than a millimetre).
    EXPECT_LT(toss->MovedDistance(), 1e-3f) << c.what;
    auto push = [](Ball* b, float d) {
      if (d > 0.0f)
        b->Body()->SetPosition(b->InitialPosition() + glm::vec3(0.0f, 0.0f, -d));
    };
    push(own, c.ownPush);
    push(opponent, c.opponentPush);
    push(little, c.littlePush);
    const glm::vec3 littleAfter = little->Position();
    ASSERT_EQ(PlayGround::IsInLegalBounds(*little), !c.littleLeaves) << c.what;
    Judge();
    if (c.valid) {
      EXPECT_TRUE(Listed(toss)) << c.what;
      EXPECT_EQ(toss->Position(), tossRest) << c.what;
      // The little ball's new place is kept and saved.
      EXPECT_EQ(little->Position(), littleAfter) << c.what;
      EXPECT_EQ(little->InitialPosition(), littleAfter) << c.what;
      EXPECT_EQ(opponent->InitialPosition(), opponent->Position()) << c.what;
    } else {
      EXPECT_TRUE(OnStand(toss)) << c.what;
      EXPECT_FALSE(Listed(toss)) << c.what;
      EXPECT_EQ(own->Position(), ownSaved) << c.what;
      EXPECT_EQ(opponent->Position(), opponentSaved) << c.what;
      // The little ball goes back only when it left its band; otherwise it stays where the toss
      // left it, and its saved place stays the old one.
      EXPECT_EQ(little->Position(), c.littleLeaves ? littleSaved : littleAfter) << c.what;
      EXPECT_EQ(little->InitialPosition(), littleSaved) << c.what;
    }
  }
}

TEST(RefereeToss, ARealTossThatKnocksABallFarIsAFoul) {
  MatchHarness h(Illicit());
  h.Place(BallOwner::Server, {1.5f, 0.0f, -11.0f}, true);
  Ball* opponent = h.Place(BallOwner::Client, {0.0f, 0.0f, -6.0f});
  const glm::vec3 saved = opponent->InitialPosition();
  const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, {0.0f, 0.0f, -9.0f});
  ASSERT_TRUE(r.finished());
  ASSERT_GT(opponent->MovedDistance(), 0.6f);
  Judge();
  EXPECT_TRUE(OnStand(r.ball));
  EXPECT_EQ(opponent->Position(), saved);
  EXPECT_EQ(Ball::PlayBalls(), std::vector<Ball*>{opponent});
}

TEST(RefereeScore, AddScoreAddsTheRoundAndNamesAWinnerAboveSix) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> rounds;
    int me, enemy;
    BallOwner winner;
  };
  const Case cases[] = {
      {"6:5 and 2 for the local side", {{6, 0}, {0, 5}, {2, 0}}, 8, 5, BallOwner::Server},
      {"6 is not yet a win", {{6, 0}, {0, 6}}, 6, 6, BallOwner::None},
      {"the other side passes six", {{6, 0}, {0, 6}, {0, 1}}, 6, 7, BallOwner::Client},
      {"not capped", {{6, 0}, {3, 0}}, 9, 0, BallOwner::Server},
  };
  for (const Case& c : cases) {
    bocce::ResetProcessState();
    engine::Runtime rt;
    Referee& referee = *Referee::Instance();
    int refreshes = 0;
    referee.RefreshScore.Connect([&refreshes] { ++refreshes; });
    BallOwner winner = BallOwner::None;
    for (const auto& [server, client] : c.rounds)
      referee.AddScore(server, client, winner);
    EXPECT_EQ(referee.ScoreMe(), c.me) << c.what;
    EXPECT_EQ(referee.ScoreEnemy(), c.enemy) << c.what;
    EXPECT_EQ(winner, c.winner) << c.what;
    EXPECT_EQ(refreshes, static_cast<int>(c.rounds.size())) << c.what;
    // The end of a match clears the score without redrawing it.
    referee.ResetScore(false);
    EXPECT_EQ(referee.ScoreMe() + referee.ScoreEnemy(), 0) << c.what;
    EXPECT_EQ(refreshes, static_cast<int>(c.rounds.size())) << c.what;
    referee.ResetScore(true);
    EXPECT_EQ(refreshes, static_cast<int>(c.rounds.size()) + 1) << c.what;
  }
  bocce::ResetProcessState();
}

TEST(RefereeScore, OnANetworkedClientScoresAndBallsAreSeenFromTheClientsSide) {
  bocce::ResetProcessState();
  {
    engine::Runtime rt;
    GameManager::Instance()->StartLocalMP();
    LocalPlayerRole::SetHostQuery([] { return false; });
    Referee& referee = *Referee::Instance();
    BallOwner winner = BallOwner::None;
    referee.AddScore(2, 0, winner);
    EXPECT_EQ(referee.ScoreEnemy(), 2);
    EXPECT_EQ(referee.ScoreMe(), 0);
    referee.AddScore(0, 7, winner);
    EXPECT_EQ(referee.ScoreMe(), 7);
    EXPECT_EQ(winner, BallOwner::Client);
    referee.SetBallThrown(BallOwner::Server);
    referee.SetBallThrown(BallOwner::Client);
    referee.SetBallThrown(BallOwner::Client);
    EXPECT_EQ(referee.BallsLeftEnemy(), 3);
    EXPECT_EQ(referee.BallsLeftMe(), 2);
    // The host sees the same from its side.
    LocalPlayerRole::SetHostQuery(nullptr);
    referee.ResetScore(false);
    referee.AddScore(2, 0, winner);
    EXPECT_EQ(referee.ScoreMe(), 2);
  }
  bocce::ResetProcessState();
}

}  // namespace
}  // namespace bocce
