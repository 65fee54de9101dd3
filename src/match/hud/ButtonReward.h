#pragma once

#include <optional>

#include "engine/core/Component.h"

namespace bocce {

// The HUD's in-match reward button, offered at most once per match after a round that did not
// end it. Its object is shown while the match's reward is required; once hidden it stays hidden
// for the rest of the scene (hiding the object also stops its per-frame check), and every round
// reloads the match scene, where the button starts again.
class ButtonReward : public engine::Component {
 public:
  // Shared by the whole match: unset when the match scene is entered or a match is decided,
  // true after a round that did not end the match.
  static std::optional<bool> Required() { return required_; }
  // Back to unset.
  static void Reset() { required_.reset(); }
  // True, only if it was unset: a reward already dealt with in this match is not offered again.
  static void SetRequired();

  void Start() override;
  void Update() override;

 private:
  void ShowOnlyWhileRequired();

  static inline std::optional<bool> required_;
};

}  // namespace bocce
