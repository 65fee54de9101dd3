#pragma once

#include "economy/AdManager.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace bocce {

class PanelMessage;
class PanelPoints;

// The coins button of the main menu and the store: a rewarded advertisement for 25 to 74 coins,
// at most once every 4 hours. While it must wait it shows the time left; while an advertisement
// may be shown and one is ready it is pressable and its outline glows. The button is the
// component's own object.
class ButtonEarnCoins : public engine::Component {
 public:
  // The offer: whole coins from 25 to 74.
  static constexpr int kOfferMin = 25;
  static constexpr int kOfferMax = 74;
  // How often the advertising rules are asked (the countdown itself is shown every frame).
  static constexpr double kSampleSeconds = 1.0;

  // Set by the builder; menuBalls may be absent.
  engine::Ref<PanelPoints> panelPoints;
  engine::Ref<PanelMessage> panelMessage;
  engine::Ref<engine::SceneObject> panelLoading;
  engine::Ref<engine::Image> outline;
  engine::Ref<engine::SceneObject> timeBackground;
  engine::Ref<engine::Text> textTime;
  engine::Ref<engine::SceneObject> menuBalls;
  float timeToFade = 0.5f;

  // Raised with the outcome of each offer, Skipped for a no to it (the tutorial listens).
  engine::Signal<AdManager::Result> AdFinished;

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void OnClick();
  void OnAnswer(bool yes, int coins);
  void WatchAd(int coins);
  void OnAdResult(AdManager::Result result, int coins);
  // The offer is over (paid, declined, refused or failed): the button may be pressed again.
  void Settle();
  void ShowMenuBalls(bool shown);

  bool fadeIn_ = true;
  float t_ = 0.0f;
  double nextSample_ = 0.0;
  bool canShow_ = false;
  bool ready_ = false;
  // From the first tap until the offer is settled: the online check and the advertisement take
  // frames, and a second tap meanwhile would ask (and pay) a second time.
  bool offerOpen_ = false;
};

}  // namespace bocce
