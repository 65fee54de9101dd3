#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

namespace bocce {

// Draws the aim on the court while a person aims: this object is the force marker at the
// chosen point, `aimCircle` marks the wandering point the ball will really go to, a line runs
// from the ball to the force marker (straight for a toss, a drawn arc for a lob), and in the
// tutorial `borderCircle` shows how far the point wanders.
//
// Hidden, the object is inactive and the line has no points; ShowAim activates it again. The
// line lives on an object of its own, made at start, so that it is not hidden with the markers
// and its points stay in world space. The line is rebuilt only when the ball, the end point or
// the throw kind changed since the last drawing; the markers follow every call.
class Aiminator : public engine::Component {
 public:
  // One sample of the line every this many metres.
  static constexpr float kSampleSpacing = 0.2f;
  static constexpr float kLineWidth = 0.1f;

  // Set by whoever builds the scene, before Start.
  engine::MaterialHandle lineMaterial;
  engine::Ref<engine::SceneObject> aimCircle;
  engine::Ref<engine::SceneObject> borderCircle;

  // `ballPosition` starts the line; `forcePosition` is the chosen point (its height is not used:
  // the marker keeps its own); `aimPosition` the wandering point; `aimAccuracy` the wander's
  // radius in metres.
  void ShowAim(bool lobThrow, const glm::vec3& ballPosition, const glm::vec3& forcePosition,
               const glm::vec3& aimPosition, float aimAccuracy);
  void HideAim();

  engine::SceneObject* AimCircle() const { return aimCircle.Get(); }
  // Lets the border circle show in the tutorial.
  bool ShowTutorialCircle() const { return showTutorialCircle_; }
  void SetShowTutorialCircle(bool show) { showTutorialCircle_ = show; }
  // The aim line; null before Start.
  engine::LineRenderer* Line() const { return line_.Get(); }

  void Start() override;
  void OnDestroy() override;

 private:
  bool LineIsCurrent(bool lobThrow, const glm::vec3& ballPosition, const glm::vec3& end) const;
  void PlaceMarkers(const glm::vec3& forcePosition, const glm::vec3& aimPosition, float aimAccuracy);
  void UpdateBorderCircle(float aimAccuracy);

  engine::Ref<engine::LineRenderer> line_;
  bool lobThrowPrev_ = false;
  glm::vec3 ballPositionPrev_{0.0f};
  glm::vec3 forcePositionPrev_{0.0f};
  bool showTutorialCircle_ = false;
};

}  // namespace bocce
