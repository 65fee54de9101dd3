#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiPlacement.h"
#include "engine/ui/UiRaycastHit.h"

namespace engine {

class UiSystem;

class SceneObject;

// The root of a screen-space UI: it covers the whole screen and gives its elements a unit (the
// canvas unit) scaled from the screen's pixels, so a layout made for one resolution fits others.
//
// With ScaleWithScreenSize the scale factor blends between matching the reference width and
// matching the reference height, on a logarithmic scale, by MatchWidthOrHeight (0 = width,
// 1 = height):  scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), match).
// A 1280x720 reference shown on 720x1280 with match 0 has scale 0.5625 and is 1280 units wide.
// With ConstantPixelSize the scale is ScaleFactor().
//
// Root canvases are drawn in increasing SortOrder (equal ones in creation order), so a higher
// one is on top and is hit first. A canvas below another canvas is laid out and drawn as an
// ordinary element of the outer one. A disabled canvas draws and hits nothing.
// Adding a canvas makes sure the runtime has the UI systems (UiSystem, EventSystem, Input); the
// UiSystem knows every canvas from its OnEnable to its OnDisable.
class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode UiScaleMode() const { return scaleMode_; }
  void SetUiScaleMode(ScaleMode mode) { scaleMode_ = mode; }
  glm::vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(glm::vec2 resolution) { referenceResolution_ = resolution; }
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);
  float ScaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor) { scaleFactor_ = factor; }
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }

  // The screen in pixels, as the UI system knows it.
  glm::vec2 ScreenSize() const;
  // Screen pixels per canvas unit, the UI system's user scale included.
  float ComputedScaleFactor() const;
  // The canvas in canvas units: the screen size divided by the scale.
  glm::vec2 Size() const;
  float Width() const { return Size().x; }
  float Height() const { return Size().y; }

  // Enabled, on an active object, and no enabled canvas above it.
  bool IsRootCanvas() const;
  // The canvas's own rectangle: lower-left corner at the local origin, covering the screen.
  UiPlacement RootPlacement() const;
  // This canvas's raycast targets under a screen point, topmost first.
  std::vector<UiRaycastHit> Raycast(glm::vec2 screenPoint) const;

  // The enabled root canvas on this very object, if it holds one.
  static const Canvas* RootCanvasOn(const SceneObject& object);
  static float ComputeScale(glm::vec2 screen, glm::vec2 reference, float match);

  // Among all canvases of the process: a later canvas has a larger number.
  std::uint64_t CreationOrder() const { return creationOrder_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static std::uint64_t NextCreationOrder();

  std::uint64_t creationOrder_ = NextCreationOrder();
  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution_{1280.0f, 720.0f};
  float match_ = 0.5f;
  float scaleFactor_ = 1.0f;
  int sortOrder_ = 0;
  mutable const UiSystem* uiSystem_ = nullptr;  // the runtime's, once found
};

}  // namespace engine
