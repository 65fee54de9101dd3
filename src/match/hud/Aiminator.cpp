#include "match/hud/Aiminator.h"

#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "match/PhysicsHelper.h"
#include "services/GameManager.h"

namespace bocce {
namespace {

// The engine's approximate equality of two points: closer than 0.00001.
bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

bool InTutorial() {
  const GameManager* gm = GameManager::Instance();
  return gm && gm->IsTutorial();
}

// n + 1 points from the ball to the end, n = 0.2 m samples truncated. Closer than one sample
// the line is the bare segment from the ball to the end.
std::vector<glm::vec3> TossPoints(const glm::vec3& ballPosition, const glm::vec3& end, int samples) {
  if (samples <= 0)
    return {ballPosition, end};
  const float distance = glm::distance(ballPosition, end);
  const glm::vec3 direction = (end - ballPosition) / distance;
  const float step = distance / static_cast<float>(samples);
  std::vector<glm::vec3> points;
  points.reserve(static_cast<std::size_t>(samples) + 1);
  for (int i = 0; i <= samples; ++i)
    points.push_back(ballPosition + direction * (step * static_cast<float>(i)));
  return points;
}

}  // namespace

void Aiminator::Start() {
  engine::SceneObject& lineObject = World().CreateObject("AimLine");
  auto& line = lineObject.AddComponent<engine::LineRenderer>();
  // Unlit and never shadowed; the segments meet without corner or cap vertices, and the dash
  // texture restarts on each 0.2 m segment.
  line.SetWidth(kLineWidth, kLineWidth);
  line.SetSharedMaterial(lineMaterial);
  line.SetTextureMode(engine::LineRenderer::TextureMode::RepeatPerSegment);
  line.SetUseWorldSpace(true);
  line_ = engine::Ref<engine::LineRenderer>(line);
  HideAim();
}

void Aiminator::OnDestroy() {
  if (engine::LineRenderer* line = line_.Get())
    World().Destroy(line->Owner());
}

void Aiminator::HideAim() {
  if (engine::LineRenderer* line = line_.Get())
    line->SetPositionCount(0);
  Owner().SetActive(false);
}

void Aiminator::ShowAim(bool lobThrow, const glm::vec3& ballPosition, const glm::vec3& forcePosition,
                        const glm::vec3& aimPosition, float aimAccuracy) {
  Owner().SetActive(true);
  if (borderCircle)
    borderCircle->SetActive(InTutorial() && showTutorialCircle_);
  PlaceMarkers(forcePosition, aimPosition, aimAccuracy);

  const glm::vec3 end = Owner().Position();
  if (LineIsCurrent(lobThrow, ballPosition, end))
    return;

  const int samples = static_cast<int>(glm::distance(ballPosition, end) / kSampleSpacing);
  std::vector<glm::vec3> points;
  if (lobThrow) {
    PhysicsHelper::GetTrajectoryPoints(ballPosition, end, samples, points);
  } else {
    points = TossPoints(ballPosition, end, samples);
  }
  engine::LineRenderer* line = line_.Get();
  if (!line) {
    engine::Log::Info("Aiminator line == null");
    return;
  }
  line->SetPositions(std::move(points));
  lobThrowPrev_ = lobThrow;
  ballPositionPrev_ = ballPosition;
  forcePositionPrev_ = end;
}

void Aiminator::PlaceMarkers(const glm::vec3& forcePosition, const glm::vec3& aimPosition,
                             float aimAccuracy) {
  engine::SceneObject& self = Owner();
  self.SetPosition({forcePosition.x, self.Position().y, forcePosition.z});
  if (engine::SceneObject* circle = aimCircle.Get())
    circle->SetPosition({aimPosition.x, circle->Position().y, aimPosition.z});
  UpdateBorderCircle(aimAccuracy);
}

// Sized in the tutorial even while hidden, so that it has the wander's size the moment the
// tutorial lets it show.
void Aiminator::UpdateBorderCircle(float aimAccuracy) {
  if (!borderCircle || !InTutorial())
    return;
  const float diameter = 2.0f * aimAccuracy;
  borderCircle->SetLocalScale({diameter, 0.001f, diameter});
}

bool Aiminator::LineIsCurrent(bool lobThrow, const glm::vec3& ballPosition, const glm::vec3& end) const {
  const engine::LineRenderer* line = line_.Get();
  const glm::vec3 zero(0.0f);
  return lobThrow == lobThrowPrev_ && !SamePoint(ballPositionPrev_, zero) &&
         SamePoint(ballPositionPrev_, ballPosition) && !SamePoint(forcePositionPrev_, zero) &&
         SamePoint(forcePositionPrev_, end) && line && line->PositionCount() > 0;
}

}  // namespace bocce
