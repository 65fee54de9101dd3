#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/BallOwner.h"

namespace bocce {

// One single-player match as a replay file keeps it: what it was played with (the map, the
// difficulty, both sides' ball sets, the seed) and each throw as it reached the host, with a
// hash of where every ball came to rest after it. Playing the throws back on the same build
// gives the same hashes; a build whose physics or rules changed gives another hash at the first
// throw it no longer reproduces.
struct ReplayRecord {
  // The file's layout; a file of a later layout is refused rather than half read.
  static constexpr int kFormat = 1;
  // The most physics steps a throw may claim between its ball being put on the spot and the
  // throw; playback waits that long, so a file claiming more is refused rather than waited on.
  // The longest turn of a recorded match is a person's aiming countdown: 30 s with 3D aim, or
  // 15 s and then another 15 s with 2D aim (Player::kAim3DSeconds, kAim2DSeconds); the
  // computer waits at most 19 s. Steps count game time, which a pause or the slow motion does
  // not stretch in steps. The bound doubles the 30 s, so that frames between the ball's arrival
  // and the countdown, or a later change of the countdowns, never refuse a real match.
  static constexpr std::int64_t kMostStepsPerThrow = 60 * 50;

  struct Throw {
    int round = 1;
    BallOwner side = BallOwner::Server;
    bool littleBall = false;
    // Where the ball stood on the throwing spot (a person may slide it sideways before throwing).
    glm::vec3 from{0.0f};
    // The aim point the throw was made with: after the aim's wander, as the host received it.
    glm::vec3 aim{0.0f};
    bool lob = false;
    bool backSpin = false;
    // The other two perks: they steady the aim before the throw, so they are kept to be counted
    // again on playback, not to steer it.
    bool focusAim = false;
    bool steadyAim = false;
    // Physics steps (0.02 s of game time each) from the ball being put on the spot to the throw.
    std::int64_t steps = 0;
    // RestHash once every ball had come to rest after this throw; 0 when the match ended first.
    std::uint64_t restHash = 0;
  };

  struct Round {
    int round = 0;
    int pointsServer = 0;
    int pointsClient = 0;
    int totalServer = 0;
    int totalClient = 0;
  };

  int format = kFormat;
  std::string build;  // the version of the game that recorded it
  std::uint64_t seed = 0;
  std::string difficulty = "Medium";
  int mapIndex = 0;
  std::string mapTemplate;
  std::string setServer;
  std::string setClient;
  std::vector<Throw> throws;
  std::vector<Round> rounds;
  BallOwner winner = BallOwner::None;

  std::string ToJson() const;
  // Nothing, with the reason in `error`, for text that is not a replay this build can play:
  // not JSON, a later format, missing or mistyped fields, non-finite numbers, an unknown side.
  static std::optional<ReplayRecord> FromJson(std::string_view text, std::string& error);
};

}  // namespace bocce
