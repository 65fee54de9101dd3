#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiRaycastHit.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class SceneObject;

// Walks a root canvas's tree in drawing order (an object before its children, children in
// order, inactive objects and objects scaled to nothing skipped with all below them) and hands each enabled
// graphic to a visitor with its placement, its canvas groups' alpha and ray blocking, and the clip of the
// RectMasks above it. Drawing and hit testing both use this walk, so what is hit is exactly what is drawn on
// top.
class UiWalker {
 public:
  struct Visit {
    Graphic& graphic;
    const UiDrawContext& context;
    bool raycastable;  // no canvas group above lets rays through
  };
  using Visitor = std::function<void(const Visit&)>;

  static void Walk(const Canvas& root, const Visitor& visitor);
  // Raycast targets of one root canvas under a screen point, topmost first.
  static std::vector<UiRaycastHit> Raycast(const Canvas& root, glm::vec2 screenPoint);

 private:
  struct State {
    float alpha = 1.0f;
    bool raycastable = true;
    bool hasClip = false;
    Rect clip;
  };
  // Per walk: the visitor, and the graphics of the objects on the current path (each object's
  // are pushed while it is visited and popped before its children are).
  struct Pass {
    const Visitor& visitor;
    std::vector<Graphic*> graphics;
  };
  static void WalkObject(const SceneObject& object, const UiPlacement& placement, State state, Pass& pass);
  static void ApplyGroup(const CanvasGroup& group, State& state);
  static void ApplyMask(const UiPlacement& placement, State& state);
};

}  // namespace engine
