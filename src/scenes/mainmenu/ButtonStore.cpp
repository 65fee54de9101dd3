/*
 * Opens the store on a click and draws attention to it with a blinking badge. Start asks once
 * whether a rewarded advertisement can be shown; if so, BlinkImage runs until the badge is gone,
 * without asking again.
 */
#include "scenes/mainmenu/ButtonStore.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "economy/AdManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Movement.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "net/GameNetworkLobbyManager.h"
#include "scenes/store/StoreOpening.h"
#include "services/AudioManager.h"
#include "services/SceneNames.h"

namespace bocce {

void ButtonStore::Start() {
  if (auto* button = Owner().GetComponent<engine::Button>()) {
    button->OnClick().Connect([this] { OnClick(); });
  }
  engine::Image* badge = notifyImage.Get();
  if (!badge)
    return;
  const AdManager* ads = AdManager::Instance();
  const bool ready = ads && ads->CanShowRewardedAds();
  badge->Owner().SetActive(ready);
  if (ready)
    StartRoutine(BlinkImage());
}

engine::Routine ButtonStore::BlinkImage() {
  const glm::vec3 axis{0.0f, 0.0f, 1.0f};
  const glm::quat own = Owner().LocalRotation();
  const glm::quat from = own * glm::angleAxis(glm::radians(kSwingDegrees), axis);
  // 30 - 2 * 30 = -30 degrees, so the swing is even about the button's own angle.
  const glm::quat to = own * glm::angleAxis(glm::radians(kSwingDegrees - 2.0f * kSwingDegrees), axis);
  std::vector<engine::Movement::Segment> swings;
  // Six swings of 0.2 s, alternating between the two ends, make 1.2 s.
  for (int i = 0; i < 6; ++i)
    swings.emplace_back(i % 2 == 0 ? 0.0f : 1.0f, kSwingSeconds);
  while (notifyImage) {
    engine::SceneObject& badge = notifyImage->Owner();
    // Start left the badge visible, so the first pass hides it and the cycle begins with the
    // pause. The loop tests the reference again after each wait.
    badge.SetActive(!badge.ActiveSelf());
    if (!badge.ActiveSelf()) {
      co_await engine::WaitSeconds(kHiddenSeconds);
      continue;
    }
    co_await engine::Movement::Rotate(engine::Ref<engine::SceneObject>(badge), from, to, swings);
  }
}

void ButtonStore::OnClick() {
  // Set before the scene is loaded, so the store can read it on opening.
  if (StoreOpening* opening = StoreOpening::Instance())
    opening->SetShowProducts(showProducts);
  if (AudioManager* audio = AudioManager::Instance())
    audio->PlayButtonClick();
  GameNetworkLobbyManager::Shutdown();
  World().Scenes().LoadScene(SceneNames::kStore);
}

}  // namespace bocce
