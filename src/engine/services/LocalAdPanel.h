#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/AdService.h"

namespace engine {

class Button;
class SceneObject;
class Text;
struct AdContent;

// The full-screen panel of LocalAdService: counts down on real time, offers a skip button once
// `skipAfterSeconds` have passed and a close button once the countdown is over; either closes
// the panel (destroying its object) and reports the result once.
class LocalAdPanel : public Component {
 public:
  // Builds the panel on a canvas above everything in the current runtime; null when there is
  // no runtime.
  static LocalAdPanel* Create(const AdContent& content, double countdownSeconds, double skipAfterSeconds,
                              std::function<void(AdService::ShowResult)> closed);

  void Update() override;
  void OnDestroy() override;
  double SecondsLeft() const { return secondsLeft_; }

 private:
  void Refresh();
  void Close(AdService::ShowResult result);

  std::function<void(AdService::ShowResult)> closed_;
  Ref<Text> countdown_;
  Ref<Button> skip_;
  Ref<Button> close_;
  double secondsLeft_ = 0.0;
  double skipAfter_ = 0.0;
  double elapsed_ = 0.0;
};

}  // namespace engine
