#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class SceneObject;

// Settings for an element and everything below it: an alpha that multiplies their colours,
// whether their controls react (Interactable), and whether they can be hit by the pointer at all
// (BlocksRaycasts: off makes the pointer go through them to whatever is behind). Groups nest:
// alphas multiply and a "no" anywhere above wins, up to a group that ignores its parents.
// Only enabled groups on active objects count.
class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

  // What the groups on the object and above it say.
  static float EffectiveAlpha(const SceneObject& object);
  static bool AllowsInteraction(const SceneObject& object);
  static bool AllowsRaycasts(const SceneObject& object);

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The groups that count (between their OnEnable and OnDisable), of every runtime. Controls ask
  // every frame; with this list they need not look through each ancestor's components, and with
  // no group anywhere they need not look at all.
  static std::vector<const CanvasGroup*>& Counting();
  template <class F>
  static void ForEachGroup(const SceneObject& object, F&& f);

  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
