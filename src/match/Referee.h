#pragma once

#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Singleton.h"
#include "services/BallOwner.h"

namespace bocce {

class Ball;

// The state of a match that every device shows (scores, balls left, the last round's winner),
// kept from this device's point of view ("Me" is the local side), and the rules of play that the
// host applies after every throw. Kept across scene loads, so the score survives the per-round
// reload of the match scene.
class Referee : public engine::Singleton<Referee> {
 public:
  static constexpr int BallsPerPlayer = 4;
  // A side wins when its score is greater than WinScore - 1 after a round.
  static constexpr int WinScore = 7;

  // What the host learns after a throw has come to rest.
  struct NextBall {
    bool littleBall = false;
    BallOwner owner = BallOwner::None;
    bool isEndOfRound = false;
    int scoreServer = 0;
    int scoreClient = 0;
  };

  BallOwner LastRoundWinner() const { return lastRoundWinner_; }
  int ScoreMe() const { return scoreMe_; }
  int ScoreEnemy() const { return scoreEnemy_; }
  int BallsLeftMe() const { return ballsLeftMe_; }
  int BallsLeftEnemy() const { return ballsLeftEnemy_; }

  void ResetBalls();
  void ResetScore(bool refreshHUD);
  void SetBallThrown(BallOwner owner);
  // Points of the round in host terms; `winner` is None or the side that has now won.
  void AddScore(int scoreServer, int scoreClient, BallOwner& winner);
  // Host only, once every ball has stopped: judges the last throw, ranks the balls, and names
  // the next ball and its thrower.
  void GetNextBallData(bool& littleBall, BallOwner& owner, bool& isEndOfRound, int& scoreServer,
                       int& scoreClient);
  NextBall GetNextBallData();

  // The HUD listens: the balls-left display and the score display need redrawing.
  engine::Signal<> RefreshBallsLeft;
  engine::Signal<> RefreshScore;

 private:
  void GetNextBallOwner(BallOwner& owner, bool& isEndOfRound, int& scoreServer, int& scoreClient);
  void ExecuteRules(std::vector<Ball*>& activeBalls);
  // The local side in host terms: Server on the host and on a single device, Client on a
  // networked client.
  static BallOwner LocalSide();
  static bool IsNetworked();

  BallOwner lastRoundWinner_ = BallOwner::None;
  int scoreMe_ = 0;
  int scoreEnemy_ = 0;
  int ballsLeftMe_ = BallsPerPlayer;
  int ballsLeftEnemy_ = BallsPerPlayer;
};

}  // namespace bocce
