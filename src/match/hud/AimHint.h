#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace bocce {

// The one-line hint a newcomer gets the first time each way of aiming is shown: with the 3D aim
// "drag on the court to aim", with the 2D aim "tap Throw to stop the marker". It shows while the
// HUD is in its play layout and that way's hint has not been taken yet, and it hides, taken, once
// the play layout ends (the player has thrown). Switching the way of aiming while a hint shows
// swaps the hint; the first one is not taken until a throw is made with it.
//
// What has been taken lasts for the run of the program: the profile's file, shared with other
// builds and the cloud copy, has no place for it. The tutorial teaches the aim itself, so no hint
// shows there.
class AimHint : public engine::Component {
 public:
  enum class Way { Aim3D, Aim2D };

  // Set by the builder: the shade with the text on it, hidden until a hint is due.
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::Text> text;

  // The hint shown now, if any.
  std::optional<Way> Showing() const { return showing_; }
  static bool Taken(Way way);
  // Nothing taken, as at the start of the program. For tests.
  static void ResetForTesting();

  void Update() override;

 private:
  static bool& TakenFlag(Way way);
  static bool Aiming();
  void Show(Way way);
  void Hide();

  std::optional<Way> showing_;
};

}  // namespace bocce
