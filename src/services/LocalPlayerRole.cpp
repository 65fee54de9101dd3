/*
 * Decides the local side by asking the installed query on every call, so nothing is cached and the
 * answer can change during a run.
 */
#include "services/LocalPlayerRole.h"

namespace bocce {

std::function<bool()>& LocalPlayerRole::Query() {
  static std::function<bool()> query;
  return query;
}

bool LocalPlayerRole::IsHost() {
  const auto& q = Query();
  return q ? q() : true;
}

bool LocalPlayerRole::IsMe(BallOwner owner) {
  return (owner == BallOwner::Server && IsHost()) || (owner == BallOwner::Client && !IsHost());
}

void LocalPlayerRole::SetHostQuery(std::function<bool()> isHost) {
  Query() = std::move(isHost);
}

}  // namespace bocce
