#include "match/Referee.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <utility>

#include "match/Ball.h"
#include "services/GameManager.h"
#include "services/LocalPlayerRole.h"

namespace bocce {
namespace {

// A lob counts only when it landed within this distance of an opponent ball that it moved; a
// toss that pushes any regular ball farther than this is a foul.
constexpr float kMaxLobHitDistance = 0.5f;
constexpr float kMaxTossPush = 0.5f;

}  // namespace

bool Referee::IsNetworked() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsMp();
}

BallOwner Referee::LocalSide() {
  return (IsNetworked() && !LocalPlayerRole::IsHost()) ? BallOwner::Client : BallOwner::Server;
}

void Referee::ResetBalls() {
  ballsLeftMe_ = BallsPerPlayer;
  ballsLeftEnemy_ = BallsPerPlayer;
  RefreshBallsLeft.Emit();
}

void Referee::ResetScore(bool refreshHUD) {
  lastRoundWinner_ = BallOwner::None;
  scoreMe_ = 0;
  scoreEnemy_ = 0;
  if (refreshHUD)
    RefreshScore.Emit();
}

void Referee::SetBallThrown(BallOwner owner) {
  // On the host and on a single device Server is the local side; on a networked client every
  // value other than Server is.
  const bool local =
      LocalSide() == BallOwner::Server ? owner == BallOwner::Server : owner != BallOwner::Server;
  if (local) {
    --ballsLeftMe_;
  } else {
    --ballsLeftEnemy_;
  }
  RefreshBallsLeft.Emit();
}

void Referee::AddScore(int scoreServer, int scoreClient, BallOwner& winner) {
  winner = BallOwner::None;
  const BallOwner local = LocalSide();
  if (local == BallOwner::Client)
    std::swap(scoreServer, scoreClient);
  scoreMe_ += scoreServer;
  scoreEnemy_ += scoreClient;
  const BallOwner other = local == BallOwner::Server ? BallOwner::Client : BallOwner::Server;
  if (scoreMe_ > WinScore - 1) {
    winner = local;
  } else if (scoreEnemy_ > WinScore - 1) {
    winner = other;
  }
  RefreshScore.Emit();
}

Referee::NextBall Referee::GetNextBallData() {
  NextBall next;
  GetNextBallData(next.littleBall, next.owner, next.isEndOfRound, next.scoreServer, next.scoreClient);
  return next;
}

void Referee::GetNextBallData(bool& littleBall, BallOwner& owner, bool& isEndOfRound, int& scoreServer,
                              int& scoreClient) {
  // Decided before the rules run: they may put the little ball back.
  Ball* last = Ball::Last();
  if (!last) {
    littleBall = true;
  } else if (!last->IsLittleBall()) {
    littleBall = false;
  } else {
    littleBall = last->InPlayGround() ? last->IsOut() : true;
  }
  GetNextBallOwner(owner, isEndOfRound, scoreServer, scoreClient);
}

void Referee::GetNextBallOwner(BallOwner& owner, bool& isEndOfRound, int& scoreServer, int& scoreClient) {
  scoreServer = 0;
  scoreClient = 0;
  isEndOfRound = ballsLeftMe_ <= 0 && ballsLeftEnemy_ <= 0;

  std::vector<Ball*> activeBalls;
  ExecuteRules(activeBalls);

  Ball* last = Ball::Last();
  const bool networked = IsNetworked();
  const bool hostView = networked ? LocalPlayerRole::IsHost() : (!last || last->IsMyBall());

  // Rank the regular balls by their distance to the little ball. Equal distances keep the
  // order of the play list, so the ranking always completes.
  Ball* little = Ball::LittleBall();
  std::vector<std::pair<float, Ball*>> ranking;
  for (Ball* ball : activeBalls) {
    if (ball->IsLittleBall() || !little)
      continue;
    ranking.emplace_back(glm::distance(ball->Position(), little->Position()), ball);
  }
  std::stable_sort(ranking.begin(), ranking.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  Ball* nearest = last;
  BallOwner leader = BallOwner::None;
  int count = 0;
  for (const auto& [distance, ball] : ranking) {
    if (leader == BallOwner::None) {
      leader = ball->Owner();
      nearest = ball;
    }
    if (ball->Owner() != leader)
      break;
    ++count;
  }
  if (leader == BallOwner::Server)
    scoreServer = count;
  if (leader == BallOwner::Client)
    scoreClient = count;

  if (isEndOfRound) {
    owner = BallOwner::None;
    lastRoundWinner_ = leader;
    return;
  }
  if (ballsLeftMe_ >= BallsPerPlayer && ballsLeftEnemy_ >= BallsPerPlayer) {
    // Start of the round: the side of the little ball also throws the first regular ball.
    if (!little) {
      owner = lastRoundWinner_ != BallOwner::None ? lastRoundWinner_
                                                  : (hostView ? BallOwner::Server : BallOwner::Client);
    } else {
      owner = little->Owner();
    }
  } else if (ballsLeftMe_ <= 0) {
    owner = hostView ? BallOwner::Client : (networked ? BallOwner::Server : BallOwner::Client);
  } else if (ballsLeftEnemy_ <= 0) {
    owner = hostView ? BallOwner::Server : (networked ? BallOwner::Client : BallOwner::Server);
  } else {
    // The side that is not in the lead throws; with no regular ball on the court, the side
    // that did not throw last.
    owner = (nearest && nearest->Owner() == BallOwner::Server) ? BallOwner::Client : BallOwner::Server;
  }
}

void Referee::ExecuteRules(std::vector<Ball*>& activeBalls) {
  const std::vector<Ball*> playBalls = Ball::PlayBalls();
  activeBalls = playBalls;
  Ball* last = Ball::Last();
  if (!last)
    return;
  Ball* little = Ball::LittleBall();

  bool invalid = false;
  if (last->LobThrow()) {
    const float d = last->LobThrowHitDistance();
    invalid = !(d > 0.0f && d <= kMaxLobHitDistance);
    // A lob never moves the little ball.
    if (little)
      little->ResetPosition();
  } else {
    invalid = std::any_of(playBalls.begin(), playBalls.end(),
                          [](const Ball* b) { return b->MovedDistance() > kMaxTossPush; });
  }
  if (little && !little->InPlayGround() && !playBalls.empty())
    little->ResetPosition();
  if (!invalid && little)
    little->UpdatePosition();

  for (Ball* ball : playBalls) {
    if (invalid) {
      // The ball that fouled is lost for the round; every other ball goes back.
      ball->ResetPosition();
      if (ball == last) {
        ball->Hide();
        std::erase(activeBalls, ball);
      }
    } else if (ball->IsOut() || !ball->InPlayGround()) {
      ball->Hide();
      std::erase(activeBalls, ball);
    } else {
      ball->UpdatePosition();
    }
  }
}

}  // namespace bocce
