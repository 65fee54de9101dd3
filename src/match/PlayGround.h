#pragma once

#include <functional>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Signal.h"
#include "match/AimParameters.h"
#include "match/AimWander.h"

namespace bocce {

class Ball;

// The court of the match scene: where a ball counts, where the thrower stands, how the chosen
// aim point is clamped, whether the ends are swapped, and the aim error of the ball set on top
// of the point the player chose.
//
// Court coordinates are fixed: the throwing end is at +z, the target area at -z. Swapping the
// ends turns the map by 180 degrees about y instead, so the court is symmetric under that turn.
//
// The aim visuals are drawn by others. The 3D aim raises AimShown each frame for them; the 2D
// widget and its markers and path ends are scene objects the scene assigns below, read by their
// world positions and shown or hidden with SetActive.
class PlayGround : public engine::Component {
 public:
  // Axis-aligned boxes, inclusive at the faces. y runs -50..50 for every box.
  struct Box {
    glm::vec3 min;
    glm::vec3 max;
    bool Contains(const glm::vec3& p) const {
      return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
  };
  // Centre (0, 0, -8.75), size (4, 100, 9): where a regular ball counts for the score.
  static constexpr Box kLegalBounds{{-2.0f, -50.0f, -13.25f}, {2.0f, 50.0f, -4.25f}};
  // Centre (0, 0, -8.75), size (4, 100, 5): the little ball's narrower band.
  static constexpr Box kLittleBallLegalBounds{{-2.0f, -50.0f, -11.25f}, {2.0f, 50.0f, -6.25f}};
  // Centre (0, 0, 8.75), size (4, 100, 5): the thrower's area.
  static constexpr Box kThrowingBounds{{-2.0f, -50.0f, 6.25f}, {2.0f, 50.0f, 11.25f}};
  // Centre (0, 0, 0), size (4.5, 100, 28): the whole playground, out strips included.
  static constexpr Box kWholePlayground{{-2.25f, -50.0f, -14.0f}, {2.25f, 50.0f, 14.0f}};
  // Centre (0, 0, -8.75), size (10, 100, 15): where a chosen aim point may lie.
  static constexpr Box kAimBounds{{-5.0f, -50.0f, -16.25f}, {5.0f, 50.0f, -1.25f}};

  // The court of the loaded scene: registered when it starts, cleared when it goes.
  static PlayGround* Instance();

  // Survives the per-round reload of the match scene.
  static bool SidesFlipped();
  static void FlipSides();

  static bool IsInLegalBounds(const Ball& ball);
  static bool IsInLegalBounds(const glm::vec3& position, bool littleBall);
  static bool IsInThrowingBounds(const glm::vec3& position);
  static bool IsInsideWholePlayground(const Ball& ball);
  static bool IsInsideWholePlayground(const glm::vec3& position);
  // The closest point of the aim box.
  static glm::vec3 FixAimPosition(const glm::vec3& position);

  // Puts both 2D markers at the centre of the 2D widget and hides the second one.
  void InitAim();
  // Hides the aim visuals (AimHidden) and the 2D widget.
  void HideAim();
  // One frame of the 3D aim; sets AimPosition.
  void Show3DAim(const glm::vec3& ballPosition, const glm::vec3& forcePosition, bool lobThrow, bool focusAim,
                 bool steadyAim);
  // One frame of the 2D aim; sets AimPosition (kept while the pointer is being dragged).
  void Show2DAim(const glm::vec3& ballPosition, const glm::vec3& forcePosition, bool aim2DSecond,
                 bool lobThrow, bool focusAim, bool steadyAim);
  // The point the next throw goes to.
  const glm::vec3& AimPosition() const { return aimPosition_; }
  // The aim parameters of the last Show3DAim or Show2DAim.
  const AimParameters& LastAimParameters() const { return lastParameters_; }
  const AimWander& Wander() const { return wander_; }

  // Scene references (the aim visuals' object, the 2D widget, its two markers and the ends of
  // their paths). Missing ones are skipped.
  engine::Ref<engine::SceneObject> aiminator;
  engine::Ref<engine::SceneObject> aim2D;
  engine::Ref<engine::SceneObject> aim2DBall1;
  engine::Ref<engine::SceneObject> aim2DBall2;
  engine::Ref<engine::SceneObject> aim2DLeft;
  engine::Ref<engine::SceneObject> aim2DRight;
  engine::Ref<engine::SceneObject> aim2DTop;
  engine::Ref<engine::SceneObject> aim2DBottom;

  // Draw the aim: (lobThrow, ballPosition, forcePosition, aim, r). The circle goes at `aim`, the
  // line or the lob arc from the ball to it.
  engine::Signal<bool, const glm::vec3&, const glm::vec3&, const glm::vec3&, float> AimShown;
  engine::Signal<> AimHidden;

  // Where the aim circle stands before this frame's drawing; the 3D aim reflects its point
  // about it. Until the aim visuals provide it, the circle is taken to stand where the last
  // AimShown put it (the previous frame's aim), and on the first frame on this frame's aim.
  void SetAimCirclePositionSource(std::function<glm::vec3()> source) {
    aimCirclePosition_ = std::move(source);
  }
  // Whether the pointer is being dragged (the 2D markers then hold still); false until input
  // provides it.
  void SetDragQuery(std::function<bool()> isMouseDown) { isMouseDown_ = std::move(isMouseDown); }
  // The unit-circle draws of the 3D aim; the engine's generator unless replaced.
  void SetUnitCircleDraw(AimWander::UnitCircleDraw draw) { draw_ = std::move(draw); }

  void Start() override;
  void OnDestroy() override;

 private:
  AimParameters ParametersFor(const glm::vec3& forcePosition, bool lobThrow, bool focusAim,
                              bool steadyAim) const;
  glm::vec3 CirclePosition(const glm::vec3& fallback) const;
  bool Dragging() const { return isMouseDown_ && isMouseDown_(); }
  void Shown(bool lobThrow, const glm::vec3& ballPosition, const glm::vec3& forcePosition,
             const glm::vec3& aim, float r);

  AimWander wander_;
  AimParameters lastParameters_;
  glm::vec3 aimPosition_{0.0f};
  glm::vec3 lastShownAim_{0.0f};
  bool aimShownBefore_ = false;
  std::function<glm::vec3()> aimCirclePosition_;
  std::function<bool()> isMouseDown_;
  AimWander::UnitCircleDraw draw_;
};

}  // namespace bocce
