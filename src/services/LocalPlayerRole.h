#pragma once

#include <functional>

#include "services/BallOwner.h"

namespace bocce {

// Whether this device hosts the match, and so which side is the local player's. A device on its
// own always hosts; in a two-device match the replication layer installs the answer.
class LocalPlayerRole {
 public:
  static bool IsHost();
  // True when `owner` is the local player's side: Server on the host, Client elsewhere.
  static bool IsMe(BallOwner owner);
  static BallOwner LocalSide() { return IsHost() ? BallOwner::Server : BallOwner::Client; }

  // An empty query means "this device hosts".
  static void SetHostQuery(std::function<bool()> isHost);

 private:
  static std::function<bool()>& Query();
};

}  // namespace bocce
