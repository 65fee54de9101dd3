/*
 * Finds each side's nearest ball to the little ball and returns the pair only when they are almost
 * level. The overload for balls turns them into lies and leaves the decision to the other.
 */
#include "match/CloseCall.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "match/Ball.h"

namespace bocce {

std::optional<CloseCall::Measure> CloseCall::Judge(const std::vector<Lie>& lies,
                                                   const glm::vec3& littleBall) {
  constexpr float kNone = std::numeric_limits<float>::infinity();
  Measure m;
  m.serverDistance = kNone;
  m.clientDistance = kNone;
  for (std::size_t i = 0; i < lies.size(); ++i) {
    const float d = glm::distance(lies[i].position, littleBall);
    // Strictly less, so of two equally near balls of one side the earlier keeps its place.
    if (lies[i].owner == BallOwner::Server && d < m.serverDistance) {
      m.serverDistance = d;
      m.server = i;
    } else if (lies[i].owner == BallOwner::Client && d < m.clientDistance) {
      m.clientDistance = d;
      m.client = i;
    }
  }
  if (m.serverDistance == kNone || m.clientDistance == kNone)
    return std::nullopt;
  // Distances of 0.500 and 0.515 pass; 0.500 and 0.530 do not.
  if (!(std::fabs(m.serverDistance - m.clientDistance) <= kMaxDifference))
    return std::nullopt;
  return m;
}

std::optional<CloseCall::Measure> CloseCall::Judge(const std::vector<Ball*>& balls, const Ball* littleBall) {
  if (!littleBall)
    return std::nullopt;
  std::vector<Lie> lies;
  lies.reserve(balls.size());
  for (const Ball* ball : balls) {
    if (!ball || ball->IsLittleBall() || ball->IsOut()) {
      // An ownerless lie fills the slot, so the indices in the result also fit `balls`.
      lies.push_back({BallOwner::None, glm::vec3(0.0f)});
      continue;
    }
    lies.push_back({ball->Owner(), ball->Position()});
  }
  return Judge(lies, littleBall->Position());
}

int CloseCall::Millimetres(float metres) {
  // 0.0126 m gives 13, where a plain cast would give 12.
  return static_cast<int>(std::lround(metres * 1000.0f));
}

}  // namespace bocce
