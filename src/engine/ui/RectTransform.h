#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// The placement of a UI element inside its parent's rectangle: anchors (normalised corners in
// the parent), a pivot, and the anchored position of the pivot relative to the anchors.
class RectTransform : public Component {
 public:
  glm::vec3 AnchoredPosition3D() const { return anchoredPosition_; }
  void SetAnchoredPosition3D(const glm::vec3& p) { anchoredPosition_ = p; }
  glm::vec2 AnchoredPosition() const { return {anchoredPosition_.x, anchoredPosition_.y}; }
  void SetAnchoredPosition(const glm::vec2& p) { anchoredPosition_ = {p.x, p.y, anchoredPosition_.z}; }

  glm::vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const glm::vec2& a) { anchorMin_ = a; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const glm::vec2& a) { anchorMax_ = a; }
  glm::vec2 Pivot() const { return pivot_; }
  void SetPivot(const glm::vec2& p) { pivot_ = p; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const glm::vec2& s) { sizeDelta_ = s; }

 private:
  glm::vec3 anchoredPosition_{0.0f};
  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
