#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class SceneObject;
}  // namespace engine

namespace bocce {

class PanelMessage;
class PanelReward;

// The HUD's in-match reward button, offered at most once per match after a round that did not
// end it. Its object is shown while the match's reward is required; once hidden it stays hidden
// for the rest of the scene (hiding the object also stops its per-frame check), and every round
// reloads the match scene, where the button starts again.
//
// While shown, the button can be pressed exactly when the reward is available: on iOS and in a
// networked match always (it is free there), elsewhere when a rewarded advertisement is ready.
// A press draws the reward (1 to 20 coins and 2 to 4 perk uses) and asks with PanelReward.
class ButtonReward : public engine::Component {
 public:
  // Shared by the whole match: unset when the match scene is entered or a match is decided,
  // true after a round that did not end the match, false once the reward was dealt with.
  static std::optional<bool> Required() { return required_; }
  // Back to unset.
  static void Reset() { required_.reset(); }
  // True, only if it was unset: a reward already dealt with in this match is not offered again.
  static void SetRequired();

  // Pays the reward: coins (saved with a cloud merge) and perk uses for toss and lob.
  static void CollectReward(int coinsCount, int focusCount, int steadyAimCount, int backSpinCount);
  // Whether the reward can be taken now (see above).
  static bool Available();

  void Start() override;
  void Update() override;

  engine::Ref<PanelReward> panelReward;
  engine::Ref<PanelMessage> panelMessage;
  engine::Ref<engine::SceneObject> panelLoading;
  engine::Ref<engine::Image> imageHighlight;
  float timeToFade = 0.5f;
  bool fadeIn = true;
  float t = 0.0f;

 private:
  void ShowOnlyWhileRequired();
  void OnClick();
  void Answered(bool watch, int coins, int focus, int steadyAim, int backSpin);
  void WatchAd(bool connected, int coins, int focus, int steadyAim, int backSpin);
  // The reward was dealt with: the match goes on without the button.
  void Done();
  // The offer is over without being dealt with (offline): the button may be pressed again.
  void Settle() { offerOpen_ = false; }
  static void ResumeCountDown();

  static inline std::optional<bool> required_;
  bool connected_ = false;
  // From the press until the offer is settled: the panel, the online check and the advertisement
  // take frames, and a second press meanwhile would open (and pay) a second reward.
  bool offerOpen_ = false;
};

}  // namespace bocce
