#pragma once

// Throws many real balls on the headless court (MatchHarness) and measures where they end up:
// lobs onto empty sand, lobs of the Hard computer that hit the ball they were aimed at, and
// tosses on an empty court. The test of the landing rules and the landing benchmark both use
// it, so that the numbers in a report and the limits in the test come from the same throws.
//
// Free of any test framework.

#include <algorithm>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "MatchHarness.h"
#include "economy/BallCharacteristics.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "match/Ball.h"
#include "match/ComputerAi.h"
#include "match/PlayGround.h"
#include "services/BallOwner.h"
#include "services/GameManager.h"

namespace bocce {

class LandingStudy {
 public:
  // Lobs onto empty sand from the middle of the court.
  struct SandLobs {
    int throws = 0;
    // Horizontal metres from the first touch-down to where the ball came to rest.
    std::vector<float> restFromTouchDown;
    // Balls that ended outside the legal area (or were held off the playground).
    int leftCourt = 0;
  };

  // Lobs of the Hard computer at an opponent ball, without backspin, that counted as hitting it
  // (touched down within the lob's reach of it and moved it).
  struct HitLobs {
    int throws = 0;
    // Horizontal metres from the hit ball's place before the throw to where the thrower rested.
    std::vector<float> throwerFromHitSpot;
    // Horizontal metres the hit ball was knocked.
    std::vector<float> hitBallTravel;
    int throwerLeftCourt = 0;
  };

  // Tosses on an empty court.
  struct Tosses {
    int throws = 0;
    // Horizontal metres from the aim point to where the ball came to rest.
    std::vector<float> restFromAim;
  };

  static float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
  }

  // The p-quantile (0..1) of `values`; 0 for none.
  static float Quantile(std::vector<float> values, float p) {
    if (values.empty())
      return 0.0f;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<float>(values.size() - 1) + 0.5f);
    return values[std::min(i, values.size() - 1)];
  }
  static float Median(const std::vector<float>& values) { return Quantile(values, 0.5f); }
  static float Max(const std::vector<float>& values) { return Quantile(values, 1.0f); }

  // The ball sets in turn, so every bounciness of the catalogue is in the sample.
  static std::string SetFor(int i) {
    const std::vector<const BallCharacteristics*> sets = BallCharacteristics::GetList(false, false);
    return sets[static_cast<std::size_t>(i) % sets.size()]->Id();
  }

  static SandLobs LobsOntoSand(int throws, std::uint64_t seed) {
    SandLobs out;
    for (int i = 0; i < throws; ++i) {
      MatchHarness::Options o;
      o.serverSet = SetFor(i);
      o.clientSet = o.serverSet;
      o.seed = seed + static_cast<std::uint64_t>(i);
      MatchHarness h(o);
      // The little ball at the far end, out of the way.
      h.Place(BallOwner::Server, {1.8f, 0.0f, -13.0f}, true);
      // Mid-court: the middle of the legal area, one metre in from each side line.
      const glm::vec3 aim(engine::Random::Range(-1.0f, 1.0f), 0.0f, engine::Random::Range(-10.5f, -7.0f));
      const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, aim, true);
      if (!r.finished())
        continue;
      h.Settle();
      ++out.throws;
      out.restFromTouchDown.push_back(Horizontal(r.ball->Position(), r.ball->InitialPosition()));
      if (!PlayGround::IsInLegalBounds(*r.ball) || r.ball->Body()->IsKinematic())
        ++out.leftCourt;
    }
    return out;
  }

  // Throws until `hits` lobs hit, or `maxThrows` were thrown.
  static HitLobs HardLobsThatHit(int hits, int maxThrows, std::uint64_t seed) {
    HitLobs out;
    for (int i = 0; i < maxThrows && static_cast<int>(out.throwerFromHitSpot.size()) < hits; ++i) {
      MatchHarness::Options o;
      o.serverSet = SetFor(i);
      o.clientSet = SetFor(i + 7);
      o.seed = seed + static_cast<std::uint64_t>(i);
      o.beforeSpawn = [] { GameManager::Instance()->StartSP("Hard"); };
      MatchHarness h(o);
      // The human's ball close to the little ball, as when the computer lobs in a match.
      const glm::vec3 target(engine::Random::Range(-1.2f, 1.2f), 0.0f, engine::Random::Range(-11.0f, -6.5f));
      h.Place(BallOwner::Server, target + glm::vec3(0.0f, 0.0f, -0.2f), true);
      Ball* hitBall = h.Place(BallOwner::Server, target);
      Ball* thrower = h.Take(false, BallOwner::Client);
      if (!hitBall || !thrower)
        continue;
      const glm::vec3 before = hitBall->Position();
      // The computer's own choice: with the human one point up and its ball this close, the
      // Hard computer lobs at it, with its set's spread around it.
      ComputerAi::Turn turn;
      turn.side = BallOwner::Client;
      turn.scoreOpponent = 1;
      turn.ownBallsLeft = 4;
      turn.opponentBallsLeft = 3;
      glm::vec3 aim(0.0f);
      bool lob = false;
      bool backSpin = false;
      ComputerAi::ComputeForceFor(turn, aim, lob, backSpin, ComputerAi::EngineDraws());
      if (!lob)
        continue;
      const MatchHarness::ThrowResult r = h.Throw(thrower, glm::vec3(aim.x, 0.0f, aim.z), true, false);
      if (!r.finished())
        continue;
      h.Settle();
      ++out.throws;
      if (thrower->LobThrowHitDistance() <= 0.0f)
        continue;
      out.throwerFromHitSpot.push_back(Horizontal(thrower->Position(), before));
      out.hitBallTravel.push_back(Horizontal(hitBall->Position(), before));
      if (!PlayGround::IsInLegalBounds(*thrower) || thrower->Body()->IsKinematic())
        ++out.throwerLeftCourt;
    }
    return out;
  }

  // `throws` tosses at random points of the legal area (the corners included).
  static Tosses TossesOnEmptyCourt(int throws, std::uint64_t seed) {
    Tosses out;
    for (int i = 0; i < throws; ++i) {
      MatchHarness::Options o;
      o.serverSet = SetFor(i);
      o.clientSet = o.serverSet;
      o.seed = seed + static_cast<std::uint64_t>(i);
      MatchHarness h(o);
      h.Place(BallOwner::Server, {1.9f, 0.0f, -13.2f}, true);
      const glm::vec3 aim(engine::Random::Range(-1.8f, 1.8f), 0.0f, engine::Random::Range(-12.5f, -4.5f));
      const MatchHarness::ThrowResult r = h.TakeAndThrow(false, BallOwner::Server, aim, false);
      if (!r.finished())
        continue;
      h.Settle();
      ++out.throws;
      out.restFromAim.push_back(Horizontal(r.ball->Position(), aim));
    }
    return out;
  }
};

}  // namespace bocce
